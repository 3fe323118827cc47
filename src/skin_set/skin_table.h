/*
 * Holds the parameters of every built-in skin as compile-time data, with no code run at start-up.
 * The constexpr helpers build `Fill` values, the colour stops of vertical gradients, and one look
 * struct per kind of control groups the colours, fills and sizes of that control. `SkinRow` puts a
 * name and six looks together, and `kSkinTable` is a constexpr `std::array` of 33 rows written
 * with C++20 designated initializers. Any field a row leaves out keeps its default member
 * initializer, which is usually 0: black, square corners or no frame. Because the table is `inline
 * constexpr`, every translation unit that includes the header sees the same single object.
 */
#pragma once

#include <array>
#include <cstdint>

// The program's built-in skins, one row each, in the order the settings
// window lists them. A row holds only the parameters of a look; the style
// sheet around them is written once, in make_skins.cpp, which turns every
// row into a skin block at build time and refuses rows whose text would be
// hard to read.
namespace skins {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// A fill from top to bottom: one colour, or up to four stops at positions
// given in thousandths of the height. A period below 1000 repeats the stops
// that many thousandths apart, in bands.
struct Fill {
    // The colour of each stop, from top to bottom. Only the first `count` entries are used; the
    // helpers leave the rest as 0 because the `{}` initializer value-initializes the whole array.
    std::array<Rgb, 4> colours{};
    // The position of each stop, paired by index with `colours`, from 0 at the top to 1000 at the
    // bottom. Every helper below gives positions that never decrease, and two close positions make
    // a sharp change of colour instead of a slow blend.
    std::array<int, 4> at{};
    // How many leading entries of `colours` and `at` count as stops. A `Fill` left at its default
    // has 0 stops; `solid` gives 1, the `linear` helpers 2 or 3, `glass` 4, and `bands` 3.
    int count = 0;
    // Only `bands` sets a value below the default of 1000, which means a single pass down the full
    // height. The wooden row passes 90, so its light and dark planks repeat about eleven times
    // over the window (1000 / 90 ≈ 11.1). Each repeat runs first colour, second, then first again,
    // so the bands join without a seam.
    int period = 1000;
};

// Brace-initializes `Fill` by position (colours, at, count, period), so these helpers depend on
// the declaration order of `Fill`'s members. Here the one stop sits at 0, `count` is 1 and
// `period` stays 1000, so the fill is the same colour all the way down.
constexpr Fill solid(Rgb colour) { return {{colour}, {0}, 1}; }
// Two stops at the very top and the very bottom, so the colour blends across the whole height.
// Many rows use it for a ground that is slightly lighter at the top.
constexpr Fill linear(Rgb top, Rgb bottom) { return {{top, bottom}, {0, 1000}, 2}; }
// Adds a third stop at exactly half the height, 500. Rows use this to make a bright band in the
// middle of the window, or a three-step shading on a button.
constexpr Fill linear(Rgb top, Rgb middle, Rgb bottom) { return {{top, middle, bottom}, {0, 500, 1000}, 3}; }
// The glass of the Vista years: a light upper half, a hard edge, a deeper
// lower one.
constexpr Fill glass(Rgb top, Rgb upper, Rgb lower, Rgb bottom)
{
    // The upper and lower stops sit only 20 thousandths apart (480 and 500), so on a control 24
    // pixels high the change between them covers about half a pixel and reads as the hard edge.
    // The first stop blends down into the upper one over the top half. The last stop is often set
    // a little lighter than the lower one, so the bottom edge brightens again.
    return {{top, upper, lower, bottom}, {0, 480, 500, 1000}, 4};
}
// Bands of two colours, like the grain of planks.
constexpr Fill bands(Rgb first, Rgb second, int period) { return {{first, second, first}, {0, 500, 1000}, 3, period}; }

// How a frame is drawn; the carved ones shade its colour.
enum class Line { Solid, Groove, Ridge, Double };

// The window, dialogs and message boxes, with the text written straight on
// them; the accent is the status line's colour. A frame of width 0 is none.
struct WindowLook {
    // The ground of the window and its dialogs. The table uses every kind of helper here: plain
    // colours, two- and three-stop blends, and the plank bands.
    Fill fill{};
    // Drawn directly over `fill`, so every stop of the fill can show behind it. Rows with dark
    // grounds pair them with pale text, and light grounds with dark text.
    Rgb text = 0;
    // Defaults to 0, which is black; every row in the table gives its own value. It is often a
    // stronger shade of the skin's main colour, or a contrasting colour on dark grounds.
    Rgb accent = 0;
    // Only matters when `frameWidth` is above 0. Rows that set no frame leave both this and the
    // width at 0.
    Rgb frame = 0;
    // The default of 0 means no frame at all, so a row gets one only by setting a width. The table
    // uses 3 for the broad-edged and lacquer rows and 6 for the carved wooden one.
    int frameWidth = 0;
    // `Groove` and `Ridge` shade `frame` instead of taking a second colour; `Double` draws two
    // lines and is paired here with a width of 3. `Solid` is the default and applies to every row
    // that leaves this out.
    Line frameLine = Line::Solid;
};

// Group boxes: the frame and the title. They are see-through: in the main
// window they lie over the buttons they enclose.
struct GroupLook {
    // The colour of the box's outline. Since the box is see-through, this line is drawn over
    // whatever lies behind it, including the window's fill.
    Rgb frame = 0;
    // The title is also drawn on the window's ground, so it needs the same kind of contrast with
    // `WindowLook::fill` as the window text does.
    Rgb title = 0;
    // Corner radius; 0 gives square corners. The rounder skins in the table go up to 12.
    int radius = 0;
    // Defaults to 1, unlike `WindowLook::frameWidth`, so a row that leaves the width out still
    // gets a one-wide line. The table never sets 0 here.
    int width = 1;
    // Carved lines (`Groove`, `Ridge`) are used with widths of 2 to 4, and `Double` with 3, so
    // there is room for the shading or for two separate lines.
    Line line = Line::Solid;
};

// Push buttons in their states; their fills also dress the arrows of combo
// boxes and scroll bars. A raised button has a light top and left edge and
// sinks in when pressed.
struct ButtonLook {
    // The fill at rest. Its colours lie under `text`, just as the window fill lies under the
    // window text.
    Fill normal{};
    // The fill while the mouse is over the button. Most rows make it a slightly lighter or more
    // saturated version of `normal`, but some change colour altogether, for example to orange or
    // pink.
    Fill hover{};
    // The fill while the button is held down. Several rows reverse the normal gradient here,
    // putting the darker colour at the top so the button looks sunk.
    Fill pressed{};
    // The label colour for all three active states. It is a single colour, so it has to stay
    // readable on `normal`, `hover` and `pressed` alike.
    Rgb text = 0;
    // The outline colour of the button. On a raised button it is also the colour of the shadowed
    // edges that face the `light` ones.
    Rgb edge = 0;
    // The colour used to mark the button that has keyboard focus. Rows usually pick a stronger
    // shade or a contrasting colour, so it stands out from `edge`.
    Rgb focus = 0;
    // A single colour, not a `Fill`, so a disabled button is always drawn flat, whatever gradients
    // its active states use.
    Rgb disabled = 0;
    // The label colour on `disabled`, usually close to the ground so the button looks greyed out.
    Rgb disabledText = 0;
    // Corner radius of the button. The raised and square-cornered rows leave it at 0, while the
    // pill-shaped rows use 11 or 12.
    int radius = 0;
    // Edge width; the default is 1. Rows with thick or raised edges use 2.
    int width = 1;
    // Works together with `light`. Only the two raised rows in the table set this, and both also
    // set `light` to white and the width to 2.
    bool raised = false;
    // The colour of the top and left edges when `raised` is true. When `raised` is false, rows
    // leave it at the default of 0 (black).
    Rgb light = 0;
    // Label weight only. Several of the louder skins turn it on; the default is off.
    bool bold = false;
};

// Where text is typed or picked: the edit box, the combo box and its list,
// menus; also the check box's little square.
struct FieldLook {
    // The ground of the input area, and also the ground of lists and menus, since those share this
    // look.
    Rgb back = 0;
    // The typed or listed text, drawn over `back`.
    Rgb text = 0;
    // The outline colour of the field.
    Rgb edge = 0;
    // The ground behind a highlighted item or selected text. Some rows use a pale tint here
    // instead of a strong colour, and then pair it with dark `selectionText`.
    Rgb selection = 0;
    // Drawn over `selection`, never over `back`, so the contrast that matters is with `selection`.
    Rgb selectionText = 0;
    // Corner radius of the field, from 0 (square) up to 8 in this table.
    int radius = 0;
};

// Scroll bars and the slider: the track, the part that moves, and the
// slider's groove with the filled part left of the knob. The knob is 14
// pixels square; a radius of 7 makes it round.
struct BarLook {
    // One flat colour under the moving part. Rows often set it close to the window ground.
    Rgb track = 0;
    // A `Fill`, so the moving part can have a gradient or glass look like the buttons, while the
    // track stays flat.
    Fill handle{};
    // The outline colour of the moving part.
    Rgb handleEdge = 0;
    // The slider's channel. `filled` covers the part of it to the left of the knob, so the groove
    // colour shows only to the right of the knob.
    Rgb groove = 0;
    // Shows how far the slider has moved. Most rows tie it to the accent colour or to the
    // selection colour.
    Fill filled{};
    // Fills the 14-pixel knob; some rows reuse their button's `normal` glass here, so the knob
    // matches the buttons.
    Fill knob{};
    // The outline colour of the knob, usually darker than the knob's fill so its shape stands out
    // from the groove.
    Rgb knobEdge = 0;
    // With a 14-pixel knob, 7 is half the side and turns it into a circle, while 0 keeps it square
    // and values in between round the corners. No row in the table goes above 7.
    int knobRadius = 0;
};

// Three flat colours only. Unlike the other looks it has no gradient, radius or width.
struct TipLook {
    // The ground colour of the box.
    Rgb back = 0;
    // Drawn over `back`.
    Rgb text = 0;
    // The outline colour. Several rows reuse the accent or frame colour of the window here.
    Rgb edge = 0;
};

// Its members are declared in the order that the table's designated initializers follow, and C++20
// requires that order: moving a member here breaks the build of every row that names the members
// after it.
struct SkinRow {
    // Points at a UTF-16 string literal, which has static storage, so the table never owns or
    // frees it. All 33 rows set it, so no entry in `kSkinTable` keeps the default null pointer.
    const char16_t *name = nullptr;
    // The ground, text colours and frame of the window; see `WindowLook`.
    WindowLook window{};
    // The see-through outline and title of group boxes; see `GroupLook`.
    GroupLook group{};
    // The button fills for each state; some of them also appear on the arrows of combo boxes and
    // scroll bars.
    ButtonLook button{};
    // Edit boxes, lists, menus and the check box square share these colours.
    FieldLook field{};
    // The scroll bar and slider parts; see `BarLook`.
    BarLook bar{};
    // The last member, so rows write `.tip` last among their designators.
    TipLook tip{};
};

// clang-format off
inline constexpr std::array<SkinRow, 33> kSkinTable = {{
    // A quiet light grey, close to the plain look.
    {.name = u"默认皮肤",
     .window = {.fill = solid(0xF0F0F0), .text = 0x202020, .accent = 0x0033CC},
     .group = {.frame = 0xBDBDBD, .title = 0x0064B4, .radius = 3},
     .button = {.normal = linear(0xFCFCFC, 0xE8E8E8), .hover = linear(0xF4F9FE, 0xDCEBFA),
                .pressed = linear(0xD6E4F2, 0xC4D8EC),
                .text = 0x1A1A1A, .edge = 0xA6A6A6, .focus = 0x3C7FC0, .disabled = 0xF2F2F2,
                .disabledText = 0xA0A0A0, .radius = 3},
     .field = {.back = 0xFFFFFF, .text = 0x000000, .edge = 0xABADB3, .selection = 0x3072C0,
               .selectionText = 0xFFFFFF},
     .bar = {.track = 0xF0F0F0, .handle = solid(0xCDCDCD), .handleEdge = 0xBEBEBE, .groove = 0xD0D0D0,
             .filled = solid(0x5C95D0), .knob = linear(0xFFFFFF, 0xE2E2E2), .knobEdge = 0x8F8F8F, .knobRadius = 3},
     .tip = {.back = 0xFFFFE1, .text = 0x1A1A1A, .edge = 0x767676}},

    // Sky blue with white glass buttons.
    {.name = u"QQ2008",
     .window = {.fill = linear(0xEAF5FD, 0xCFE6F8), .text = 0x0F2F52, .accent = 0x0050A8},
     .group = {.frame = 0x8DB8DF, .title = 0x1D5E9E, .radius = 4},
     .button = {.normal = glass(0xFFFFFF, 0xE6F3FC, 0xCDE6F8, 0xE3F1FB),
                .hover = glass(0xFFFFFF, 0xF0F9FF, 0xD9EFFD, 0xEEF8FF),
                .pressed = glass(0xCDE4F6, 0xB8D8F2, 0x9FCAEE, 0xB3D6F2),
                .text = 0x0D3B66, .edge = 0x7BA7D1, .focus = 0x2F7FD0, .disabled = 0xE4EEF6,
                .disabledText = 0x8FA6BC, .radius = 3},
     .field = {.back = 0xFFFFFF, .text = 0x0B2440, .edge = 0x8FB6DA, .selection = 0x2B6CB0,
               .selectionText = 0xFFFFFF, .radius = 2},
     .bar = {.track = 0xE3F0FA, .handle = linear(0xD6EBFA, 0xA9D0F0), .handleEdge = 0x7BA7D1, .groove = 0xB5D3EC,
             .filled = linear(0x7DBDF0, 0x3C8AD6), .knob = glass(0xFFFFFF, 0xEAF5FD, 0xCDE6F8, 0xE0F0FB),
             .knobEdge = 0x5A8CC0, .knobRadius = 3},
     .tip = {.back = 0xF2F9FF, .text = 0x0D3B66, .edge = 0x7BA7D1}},

    // A brighter blue with broad frames and thick-edged buttons.
    {.name = u"QQ2009宽边",
     .window = {.fill = linear(0xDDF0FD, 0xB3D9F5), .text = 0x0A2B4C, .accent = 0x00478C,
                .frame = 0x5BA3DC, .frameWidth = 3},
     .group = {.frame = 0x5BA3DC, .title = 0x0A4F8C, .radius = 5, .width = 3},
     .button = {.normal = glass(0xFFFFFF, 0xE3F2FD, 0xC2E1F9, 0xD8ECFB),
                .hover = glass(0xFFFFFF, 0xEEF8FF, 0xD2EAFC, 0xE4F3FE),
                .pressed = glass(0xBCDDF7, 0xA5D0F3, 0x86BFEE, 0xA0CDF2),
                .text = 0x083863, .edge = 0x4F8FC9, .focus = 0x1B6FC0, .disabled = 0xDCEAF5,
                .disabledText = 0x88A3BD, .radius = 4, .width = 2},
     .field = {.back = 0xFFFFFF, .text = 0x092540, .edge = 0x5BA3DC, .selection = 0x1F64AA,
               .selectionText = 0xFFFFFF, .radius = 3},
     .bar = {.track = 0xD4EAFA, .handle = glass(0xE8F5FE, 0xC8E4FA, 0xA6D2F5, 0xBCDDF8), .handleEdge = 0x4F8FC9,
             .groove = 0x8BBDE6, .filled = linear(0x69B4F0, 0x1F78D0),
             .knob = glass(0xFFFFFF, 0xE3F2FD, 0xC2E1F9, 0xD8ECFB), .knobEdge = 0x3A7AB8, .knobRadius = 4},
     .tip = {.back = 0xEFF8FF, .text = 0x083863, .edge = 0x4F8FC9}},

    // White with no ground to speak of: flat, thin light-blue lines.
    {.name = u"QQ2009无底",
     .window = {.fill = linear(0xFFFFFF, 0xF2F8FD), .text = 0x1C3550, .accent = 0x1560B0},
     .group = {.frame = 0xCFE3F4, .title = 0x2A6FB0, .radius = 2},
     .button = {.normal = solid(0xF5FAFE), .hover = solid(0xE1F0FC), .pressed = solid(0xC9E3F8),
                .text = 0x16436E, .edge = 0xA9CDEB, .focus = 0x4A9AE0, .disabled = 0xF7F9FB,
                .disabledText = 0xA5B5C5, .radius = 2},
     .field = {.back = 0xFFFFFF, .text = 0x1A2A3A, .edge = 0xA9CDEB, .selection = 0xD6EAFB,
               .selectionText = 0x0E3A63},
     .bar = {.track = 0xFFFFFF, .handle = solid(0xD6EAFB), .handleEdge = 0xB9D8F2, .groove = 0xDCEAF6,
             .filled = solid(0x6FB1EA), .knob = solid(0xFFFFFF), .knobEdge = 0x6FB1EA, .knobRadius = 7},
     .tip = {.back = 0xFFFFFF, .text = 0x1C3550, .edge = 0xA9CDEB}},

    // Night purple and hot pink, round and loud.
    {.name = u"非主流",
     .window = {.fill = linear(0x2B0F2E, 0x120612), .text = 0xF6D9F2, .accent = 0xFF66CC},
     .group = {.frame = 0xB0388F, .title = 0xFF8AD8, .radius = 10, .width = 2},
     .button = {.normal = linear(0x6D1B5E, 0x3E0D36), .hover = linear(0x8A2476, 0x52114A),
                .pressed = solid(0x2A0826),
                .text = 0xFFE6F7, .edge = 0xE055B8, .focus = 0xFFA3E6, .disabled = 0x2E1A2C,
                .disabledText = 0x7A5A74, .radius = 9, .bold = true},
     .field = {.back = 0x1C0A1C, .text = 0xF8DDF2, .edge = 0x8C2C77, .selection = 0xE0489E,
               .selectionText = 0x000000, .radius = 6},
     .bar = {.track = 0x1A0A1A, .handle = linear(0x9C2E86, 0x6D1B5E), .handleEdge = 0xC04AA4, .groove = 0x3A1436,
             .filled = linear(0xFF66CC, 0xB0388F), .knob = linear(0xFFD6F2, 0xF08CD4), .knobEdge = 0xB0388F,
             .knobRadius = 7},
     .tip = {.back = 0x2B0F2E, .text = 0xFFD6F2, .edge = 0xFF66CC}},

    // Light planks in a carved wooden frame.
    {.name = u"木头框",
     .window = {.fill = bands(0xEBD5AF, 0xDEC194, 90), .text = 0x3B2410, .accent = 0x7A2E00,
                .frame = 0x8B5A2B, .frameWidth = 6, .frameLine = Line::Ridge},
     .group = {.frame = 0x8B5A2B, .title = 0x6B3A10, .radius = 2, .width = 4,
               .line = Line::Ridge},
     .button = {.normal = linear(0xF0D9B0, 0xD6B27A), .hover = linear(0xF7E6C6, 0xE2C290),
                .pressed = linear(0xCFA86E, 0xE0C08E),
                .text = 0x3B2410, .edge = 0x7A4E22, .focus = 0xB4561C, .disabled = 0xE6D6BA,
                .disabledText = 0x9C8466, .radius = 3, .width = 2},
     .field = {.back = 0xFFF8EC, .text = 0x2E1C0C, .edge = 0x8B5A2B, .selection = 0x7A4E22,
               .selectionText = 0xFFF3DC},
     .bar = {.track = 0xE2C9A0, .handle = linear(0xB57F45, 0x8B5A2B), .handleEdge = 0x6B4420, .groove = 0xB08A5A,
             .filled = linear(0xA0622C, 0x7A4E22), .knob = linear(0xF3DDB5, 0xC9A06A), .knobEdge = 0x6B4420,
             .knobRadius = 2},
     .tip = {.back = 0xFFF3DC, .text = 0x3B2410, .edge = 0x8B5A2B}},

    // Deep green ground, lime glass buttons.
    {.name = u"酷派炫绿",
     .window = {.fill = linear(0x0F3D1E, 0x06200F), .text = 0xE3FFE8, .accent = 0x9CFF57},
     .group = {.frame = 0x3FBF5F, .title = 0xA8F0B8, .radius = 4},
     .button = {.normal = glass(0xB8F5A0, 0x8EE06E, 0x6CCB4A, 0x8FDF6A),
                .hover = glass(0xD0FFB8, 0xA6EE86, 0x84DA60, 0xA4EC80),
                .pressed = linear(0x5FB83E, 0x7ACF58),
                .text = 0x0A2A12, .edge = 0x2A7A30, .focus = 0xE0FF60, .disabled = 0x24402C,
                .disabledText = 0x62806A, .radius = 4, .bold = true},
     .field = {.back = 0x0A2A14, .text = 0xD8FFE0, .edge = 0x3FBF5F, .selection = 0x9CFF57,
               .selectionText = 0x06200F, .radius = 2},
     .bar = {.track = 0x0A2A14, .handle = linear(0x4CC765, 0x2A8F40), .handleEdge = 0x6FE08A, .groove = 0x1E5A30,
             .filled = linear(0xB6FF7A, 0x5FD36B), .knob = glass(0xD0FFB8, 0xA6EE86, 0x84DA60, 0xA4EC80),
             .knobEdge = 0x0A2A12, .knobRadius = 5},
     .tip = {.back = 0x0F3D1E, .text = 0xCFFFC0, .edge = 0x9CFF57}},

    // Charcoal with a cyan glint, like a video player.
    {.name = u"QQ影音",
     .window = {.fill = linear(0x3A3F47, 0x23272D), .text = 0xE6EAF0, .accent = 0x5EC8FF},
     .group = {.frame = 0x555D68, .title = 0x8FD8FF, .radius = 3},
     .button = {.normal = linear(0x4C535D, 0x353A42), .hover = linear(0x5A636F, 0x40464F),
                .pressed = linear(0x262A30, 0x30353C),
                .text = 0xF0F4F8, .edge = 0x1B1E22, .focus = 0x3FA9F5, .disabled = 0x34383E,
                .disabledText = 0x777E88, .radius = 3},
     .field = {.back = 0x1E2126, .text = 0xE8EDF3, .edge = 0x4A515B, .selection = 0x1C6DB0,
               .selectionText = 0xFFFFFF, .radius = 2},
     .bar = {.track = 0x2A2E34, .handle = linear(0x5A626D, 0x434A53), .handleEdge = 0x1B1E22, .groove = 0x15181C,
             .filled = linear(0x5EC8FF, 0x2F8FD8), .knob = linear(0xF4F6F8, 0xBFC6CE), .knobEdge = 0x15181C,
             .knobRadius = 7},
     .tip = {.back = 0x23272D, .text = 0xE6EAF0, .edge = 0x5EC8FF}},

    // Black and graphite with an amber status line.
    {.name = u"黑色风格",
     .window = {.fill = linear(0x1E1E1E, 0x121212), .text = 0xE0E0E0, .accent = 0xF5C242},
     .group = {.frame = 0x4A4A4A, .title = 0xC8C8C8, .radius = 2},
     .button = {.normal = linear(0x3A3A3A, 0x262626), .hover = linear(0x484848, 0x303030),
                .pressed = linear(0x151515, 0x1F1F1F),
                .text = 0xEEEEEE, .edge = 0x5A5A5A, .focus = 0xB0B0B0, .disabled = 0x202020,
                .disabledText = 0x666666, .radius = 2},
     .field = {.back = 0x0D0D0D, .text = 0xE6E6E6, .edge = 0x444444, .selection = 0x5A5A5A,
               .selectionText = 0xFFFFFF},
     .bar = {.track = 0x1A1A1A, .handle = linear(0x4A4A4A, 0x383838), .handleEdge = 0x5C5C5C, .groove = 0x333333,
             .filled = linear(0x9A9A9A, 0x6E6E6E), .knob = linear(0xDDDDDD, 0x999999), .knobEdge = 0x111111,
             .knobRadius = 2},
     .tip = {.back = 0x2B2B2B, .text = 0xEEEEEE, .edge = 0x777777}},

    // Aqua blue-green with a green slider, like the messenger.
    {.name = u"MSN",
     .window = {.fill = linear(0xE3F4F6, 0xBFE3E8), .text = 0x12343B, .accent = 0x005E70},
     .group = {.frame = 0x7BBFC8, .title = 0x0B6070, .radius = 6},
     .button = {.normal = glass(0xFFFFFF, 0xE6F6F2, 0xC8EBE2, 0xDDF3EE),
                .hover = glass(0xFFFFFF, 0xEFFBF7, 0xD5F2EA, 0xE8F8F3),
                .pressed = glass(0xC2E6DD, 0xAADBCF, 0x8ECFBF, 0xA6DACB),
                .text = 0x0F3A36, .edge = 0x5BA9A0, .focus = 0x2E9C8F, .disabled = 0xE2F0F0,
                .disabledText = 0x8AA8A8, .radius = 3},
     .field = {.back = 0xFFFFFF, .text = 0x10302F, .edge = 0x7DB8C0, .selection = 0x17707C,
               .selectionText = 0xFFFFFF, .radius = 2},
     .bar = {.track = 0xE3F4F6, .handle = linear(0x9ED8CF, 0x6FBFB3), .handleEdge = 0x4E9C92, .groove = 0xA8D3D8,
             .filled = linear(0x7ED957, 0x3BAE4A), .knob = linear(0xFFFFFF, 0xCDEBE6), .knobEdge = 0x4E9C92,
             .knobRadius = 7},
     .tip = {.back = 0xF4FBFB, .text = 0x12343B, .edge = 0x5BA9A0}},

    // Frosted blue-grey glass with the buttons of the same era.
    {.name = u"Aero",
     .window = {.fill = linear(0xDCE9F5, 0xBCD2E8), .text = 0x1B2A3A, .accent = 0x1E5A9C},
     .group = {.frame = 0xA0B8D0, .title = 0x1E3F73, .radius = 4},
     .button = {.normal = glass(0xF2F2F2, 0xEBEBEB, 0xDDDDDD, 0xCFCFCF),
                .hover = glass(0xEAF6FD, 0xD9F0FC, 0xBEE6FD, 0xA7D9F5),
                .pressed = glass(0xE5F4FC, 0xC4E5F6, 0x98D1EF, 0x6DB4DC),
                .text = 0x000000, .edge = 0x707070, .focus = 0x3C7FB1, .disabled = 0xF4F4F4,
                .disabledText = 0x838383, .radius = 3},
     .field = {.back = 0xFFFFFF, .text = 0x000000, .edge = 0xABADB3, .selection = 0xCBE8F6,
               .selectionText = 0x000000, .radius = 2},
     .bar = {.track = 0xE8EEF4, .handle = glass(0xF4F4F4, 0xE8E8E8, 0xD8D8D8, 0xE2E2E2), .handleEdge = 0x9A9A9A,
             .groove = 0xB0C4D8, .filled = linear(0x6CB5EE, 0x2A7FD0),
             .knob = glass(0xF6FAFD, 0xE4EEF7, 0xCFE0EF, 0xDCE8F3), .knobEdge = 0x6F8FAF, .knobRadius = 3},
     .tip = {.back = 0xFFFFFF, .text = 0x575757, .edge = 0x767676}},

    // Navy and brushed steel with a blue glow.
    {.name = u"华硕风格",
     .window = {.fill = linear(0x1B2838, 0x0D1520), .text = 0xD8E4F0, .accent = 0x33B5FF},
     .group = {.frame = 0x3A5A80, .title = 0x7FC8FF, .radius = 2},
     .button = {.normal = glass(0x5A6B80, 0x435366, 0x2E3B4A, 0x3A4858),
                .hover = glass(0x4F6F95, 0x3D5A7E, 0x2A4466, 0x355276),
                .pressed = linear(0x1E2B3A, 0x2A3A4E),
                .text = 0xFFFFFF, .edge = 0x7D8FA5, .focus = 0x33B5FF, .disabled = 0x222C38,
                .disabledText = 0x5F6E80, .radius = 2},
     .field = {.back = 0x0A111A, .text = 0xDDE8F3, .edge = 0x3A5A80, .selection = 0x1F6FC0,
               .selectionText = 0xFFFFFF},
     .bar = {.track = 0x101A26, .handle = linear(0x5A6B80, 0x3A4858), .handleEdge = 0x7D8FA5, .groove = 0x0A111A,
             .filled = linear(0x33B5FF, 0x1F6FC0), .knob = linear(0xE8EEF5, 0xA9B7C6), .knobEdge = 0x0A111A,
             .knobRadius = 2},
     .tip = {.back = 0x0D1520, .text = 0xD8E4F0, .edge = 0x33B5FF}},

    // Lacquer red with gold buttons and rice-paper fields.
    {.name = u"中国风",
     .window = {.fill = linear(0x9E1B1B, 0x6B0E0E), .text = 0xFFE9B8, .accent = 0xFFD34D,
                .frame = 0xD4A437, .frameWidth = 3, .frameLine = Line::Double},
     .group = {.frame = 0xD4A437, .title = 0xFFD34D, .width = 2},
     .button = {.normal = linear(0xF3D27A, 0xD9A53A), .hover = linear(0xFBE3A0, 0xE6B955),
                .pressed = linear(0xC28F2C, 0xD9A53A),
                .text = 0x5A0A0A, .edge = 0x5A0A0A, .focus = 0xFFF2C0, .disabled = 0x7A2A22,
                .disabledText = 0xB07A5A, .radius = 4, .bold = true},
     .field = {.back = 0xFFF8E7, .text = 0x3A0606, .edge = 0xB8862B, .selection = 0x9E1B1B,
               .selectionText = 0xFFE9B8},
     .bar = {.track = 0x7A1212, .handle = linear(0xE8C060, 0xC9962F), .handleEdge = 0x5A0A0A, .groove = 0x4A0808,
             .filled = linear(0xFFD34D, 0xD4A437), .knob = linear(0xFFF2C0, 0xE0B040), .knobEdge = 0x5A0A0A,
             .knobRadius = 7},
     .tip = {.back = 0xFFF8E7, .text = 0x6B0E0E, .edge = 0xD4A437}},

    // Fresh grass-green glass.
    {.name = u"Vista草绿",
     .window = {.fill = linear(0xE4F5DC, 0xB9E0A5), .text = 0x1E3A12, .accent = 0x245A0C},
     .group = {.frame = 0x8CBF6E, .title = 0x24590F, .radius = 4},
     .button = {.normal = glass(0xF4FCEF, 0xE0F4D4, 0xBFE6A8, 0xD2EEC0),
                .hover = glass(0xFAFFF6, 0xEAFBE0, 0xCBF0B4, 0xDDF6CC),
                .pressed = glass(0xD3EDC3, 0xB8E0A0, 0x98CF7A, 0xB0DC94),
                .text = 0x1A3A0C, .edge = 0x6FA352, .focus = 0x4C9A2A, .disabled = 0xE8F2E2,
                .disabledText = 0x8FA484, .radius = 3},
     .field = {.back = 0xFBFFF8, .text = 0x14280A, .edge = 0x8CBF6E, .selection = 0x3F7F1F,
               .selectionText = 0xFFFFFF, .radius = 2},
     .bar = {.track = 0xE4F5DC, .handle = glass(0xE8F7DE, 0xCFEDBD, 0xAEDC92, 0xC2E6AC), .handleEdge = 0x6FA352,
             .groove = 0x9CC987, .filled = linear(0x8FD45F, 0x4C9A2A),
             .knob = glass(0xFFFFFF, 0xEEF9E6, 0xD2EFC0, 0xE2F5D5), .knobEdge = 0x5F8F45, .knobRadius = 3},
     .tip = {.back = 0xF7FFF2, .text = 0x1E3A12, .edge = 0x6FA352}},

    // Office's pale blue, with orange where the mouse goes.
    {.name = u"office2007",
     .window = {.fill = linear(0xDFEBF8, 0xC3D9F1), .text = 0x15428B, .accent = 0x8A3C00},
     .group = {.frame = 0x8DB2E3, .title = 0x15428B, .radius = 3},
     .button = {.normal = glass(0xF7FAFD, 0xE4EEF9, 0xCCDEF3, 0xDBE8F7),
                .hover = glass(0xFFF9E0, 0xFFEDA8, 0xFFD75E, 0xFFE28F),
                .pressed = glass(0xFBDBB5, 0xF8C88E, 0xF5B060, 0xF8C58A),
                .text = 0x15428B, .edge = 0x8DB2E3, .focus = 0xF29536, .disabled = 0xE6EDF5,
                .disabledText = 0x8D9DB5, .radius = 3},
     .field = {.back = 0xFFFFFF, .text = 0x0E2F63, .edge = 0xA5BFE1, .selection = 0xFFD27A,
               .selectionText = 0x15428B},
     .bar = {.track = 0xE3EDF9, .handle = glass(0xE9F1FB, 0xD6E5F6, 0xC1D6EF, 0xCFDFF3), .handleEdge = 0x8DB2E3,
             .groove = 0xA5BFE1, .filled = linear(0xFFC870, 0xF29536),
             .knob = glass(0xFFF6E0, 0xFFE3A8, 0xFFC95E, 0xFFDB8F), .knobEdge = 0xC2762A, .knobRadius = 3},
     .tip = {.back = 0xF3F7FD, .text = 0x15428B, .edge = 0x8DB2E3}},

    // Metallic silver paint with racing-red details.
    {.name = u"小型轿车",
     .window = {.fill = linear(0xD9DDE2, 0xEEF0F2, 0xAEB5BD), .text = 0x1C1F23, .accent = 0x8E0009},
     .group = {.frame = 0x8A9199, .title = 0x8E0009, .radius = 8, .width = 2},
     .button = {.normal = glass(0xF5F6F7, 0xDCE0E4, 0xBFC5CC, 0xD3D8DD),
                .hover = glass(0xFFF5F5, 0xF3DADA, 0xE6BDBD, 0xEFD0D0),
                .pressed = linear(0xA9B0B8, 0xC6CCD2),
                .text = 0x1C1F23, .edge = 0x6A7178, .focus = 0xC8101E, .disabled = 0xDADDE0,
                .disabledText = 0x8A9097, .radius = 10, .bold = true},
     .field = {.back = 0xFAFBFC, .text = 0x15181B, .edge = 0x7D858D, .selection = 0xA8101A,
               .selectionText = 0xFFFFFF, .radius = 4},
     .bar = {.track = 0xC9CED4, .handle = linear(0xE4E7EA, 0xA9B0B8), .handleEdge = 0x6A7178, .groove = 0x7D858D,
             .filled = linear(0xE0303C, 0xA8101A), .knob = linear(0xFFFFFF, 0xB9C0C7), .knobEdge = 0x4A5056,
             .knobRadius = 7},
     .tip = {.back = 0xF5F6F7, .text = 0x1C1F23, .edge = 0x8E0009}},

    // Ink on rice paper, with a seal-red mark.
    {.name = u"小城墨黑",
     .window = {.fill = linear(0xF2EFE6, 0xDDD8CB), .text = 0x1A1A1A, .accent = 0x8C1C13},
     .group = {.frame = 0x2B2B2B, .title = 0x1A1A1A, .width = 2},
     .button = {.normal = linear(0x3A3A3A, 0x161616), .hover = linear(0x4A4A4A, 0x262626),
                .pressed = solid(0x0A0A0A),
                .text = 0xF2EFE6, .edge = 0x000000, .focus = 0x8C1C13, .disabled = 0xC9C4B6,
                .disabledText = 0x8A857A},
     .field = {.back = 0xFBF9F3, .text = 0x111111, .edge = 0x2B2B2B, .selection = 0x2B2B2B,
               .selectionText = 0xF2EFE6},
     .bar = {.track = 0xE6E2D6, .handle = solid(0x3A3A3A), .handleEdge = 0x1A1A1A, .groove = 0xBDB7A8,
             .filled = solid(0x2B2B2B), .knob = solid(0x8C1C13), .knobEdge = 0x3A0A06},
     .tip = {.back = 0xFBF9F3, .text = 0x1A1A1A, .edge = 0x2B2B2B}},

    // The grey of old desktops: raised buttons, navy selection.
    {.name = u"经典回味",
     .window = {.fill = solid(0xD4D0C8), .text = 0x000000, .accent = 0x000080},
     .group = {.frame = 0xA0A0A0, .title = 0x000080, .width = 2, .line = Line::Groove},
     .button = {.normal = solid(0xD4D0C8), .hover = solid(0xE0DCD4), .pressed = solid(0xC8C4BC),
                .text = 0x000000, .edge = 0x404040, .focus = 0x000000, .disabled = 0xD4D0C8,
                .disabledText = 0x808080, .width = 2, .raised = true, .light = 0xFFFFFF},
     .field = {.back = 0xFFFFFF, .text = 0x000000, .edge = 0x808080, .selection = 0x0A246A,
               .selectionText = 0xFFFFFF},
     .bar = {.track = 0xE6E3DE, .handle = solid(0xD4D0C8), .handleEdge = 0x404040, .groove = 0x808080,
             .filled = solid(0x0A246A), .knob = solid(0xD4D0C8), .knobEdge = 0x404040},
     .tip = {.back = 0xFFFFE1, .text = 0x000000, .edge = 0x000000}},

    // Soft lavender and champagne, with rounded pill buttons.
    {.name = u"优雅风格",
     .window = {.fill = linear(0xF3EFF6, 0xE2D9EA), .text = 0x3A2E48, .accent = 0x6A3D8F},
     .group = {.frame = 0xB7A3CB, .title = 0x6A3D8F, .radius = 8},
     .button = {.normal = linear(0xFFFFFF, 0xEDE5F3), .hover = linear(0xFFFFFF, 0xE3D6EE),
                .pressed = linear(0xD7C7E6, 0xE6DCEF),
                .text = 0x3A2E48, .edge = 0xA58EBD, .focus = 0x8A5DB5, .disabled = 0xEEEAF2,
                .disabledText = 0xA39AAE, .radius = 11},
     .field = {.back = 0xFFFFFF, .text = 0x2E2438, .edge = 0xC3B2D4, .selection = 0x7A52A0,
               .selectionText = 0xFFFFFF, .radius = 4},
     .bar = {.track = 0xF1ECF5, .handle = linear(0xD9CBE6, 0xC2AED6), .handleEdge = 0xA58EBD, .groove = 0xD9CBE6,
             .filled = linear(0xB48FD6, 0x7A52A0), .knob = linear(0xFFFFFF, 0xE6DCEF), .knobEdge = 0x8A72A3,
             .knobRadius = 7},
     .tip = {.back = 0xFBF8FD, .text = 0x3A2E48, .edge = 0xA58EBD}},

    // Slate grey-blue, calm and even.
    {.name = u"灰蓝享受",
     .window = {.fill = linear(0xCED6DF, 0xA9B6C4), .text = 0x1E2A36, .accent = 0x1F3F66},
     .group = {.frame = 0x7F90A2, .title = 0x22446A, .radius = 4},
     .button = {.normal = linear(0xE7ECF1, 0xC3CDD8), .hover = linear(0xF0F4F8, 0xD2DBE5),
                .pressed = linear(0xA7B4C2, 0xBAC5D1),
                .text = 0x1E2A36, .edge = 0x6B7D90, .focus = 0x3E6A96, .disabled = 0xC8D0D9,
                .disabledText = 0x7D8896, .radius = 4},
     .field = {.back = 0xF7F9FB, .text = 0x1A242E, .edge = 0x7F90A2, .selection = 0x4A6A8C,
               .selectionText = 0xFFFFFF, .radius = 3},
     .bar = {.track = 0xC3CDD8, .handle = linear(0x8C9DB0, 0x6B7D90), .handleEdge = 0x56677A, .groove = 0x8C9DB0,
             .filled = linear(0x7FA3C8, 0x4A6A8C), .knob = linear(0xF7F9FB, 0xC3CDD8), .knobEdge = 0x56677A,
             .knobRadius = 4},
     .tip = {.back = 0xEEF2F6, .text = 0x1E2A36, .edge = 0x6B7D90}},

    // Deep sapphire with cut-glass buttons.
    {.name = u"宝石酷蓝",
     .window = {.fill = linear(0x0B3C8C, 0x051F4D), .text = 0xE6F0FF, .accent = 0x7FD4FF},
     .group = {.frame = 0x3C7FE0, .title = 0x9FD8FF, .radius = 6},
     .button = {.normal = glass(0x2A68BE, 0x1D58AC, 0x0C4296, 0x1650A4),
                .hover = glass(0x2C6FCB, 0x1F5EB8, 0x0E49A4, 0x1857B0),
                .pressed = linear(0x08306E, 0x0C3D85),
                .text = 0xFFFFFF, .edge = 0x7FB2F0, .focus = 0x9FE0FF, .disabled = 0x17335E,
                .disabledText = 0x5D7AA6, .radius = 4},
     .field = {.back = 0x061A3D, .text = 0xE6F0FF, .edge = 0x3C7FE0, .selection = 0x3C9BFF,
               .selectionText = 0x021030, .radius = 3},
     .bar = {.track = 0x04173A, .handle = glass(0x3C7FD8, 0x2A68BE, 0x1650A4, 0x1D58AC), .handleEdge = 0x3C7FE0,
             .groove = 0x02122E, .filled = linear(0x7FD4FF, 0x2A7FE0), .knob = linear(0xE6F4FF, 0x7FB2F0),
             .knobEdge = 0x021030, .knobRadius = 7},
     .tip = {.back = 0x0B3C8C, .text = 0xE6F0FF, .edge = 0x7FD4FF}},

    // Machine grey and white: hard corners, thick edges.
    {.name = u"机械灰白",
     .window = {.fill = linear(0xF4F4F4, 0xD6D6D6), .text = 0x202020, .accent = 0x333333},
     .group = {.frame = 0x9A9A9A, .title = 0x2D2D2D, .width = 3, .line = Line::Ridge},
     .button = {.normal = linear(0xFFFFFF, 0xE2E2E2, 0xC8C8C8), .hover = linear(0xFFFFFF, 0xEDEDED, 0xD6D6D6),
                .pressed = linear(0xBDBDBD, 0xD4D4D4),
                .text = 0x1A1A1A, .edge = 0x5A5A5A, .focus = 0x000000, .disabled = 0xE4E4E4,
                .disabledText = 0x9A9A9A, .width = 2, .bold = true},
     .field = {.back = 0xFFFFFF, .text = 0x111111, .edge = 0x5A5A5A, .selection = 0x4D4D4D,
               .selectionText = 0xFFFFFF},
     .bar = {.track = 0xE0E0E0, .handle = linear(0xD0D0D0, 0xA8A8A8), .handleEdge = 0x5A5A5A, .groove = 0x8A8A8A,
             .filled = linear(0x6E6E6E, 0x4D4D4D), .knob = linear(0xFAFAFA, 0xB8B8B8), .knobEdge = 0x3A3A3A},
     .tip = {.back = 0xFFFFFF, .text = 0x1A1A1A, .edge = 0x5A5A5A}},

    // Warm beige and terracotta, like an old family room.
    {.name = u"家园回味",
     .window = {.fill = linear(0xF6EBDD, 0xE8D3B8), .text = 0x3D2B1F, .accent = 0x8A3A1A},
     .group = {.frame = 0xB58A5E, .title = 0x7A3A18, .radius = 8},
     .button = {.normal = linear(0xFCE3CF, 0xF2C4A0), .hover = linear(0xFFEEDF, 0xF7D3B5),
                .pressed = linear(0xE2A878, 0xEDBE96),
                .text = 0x3D2B1F, .edge = 0xA86A3E, .focus = 0xC0552A, .disabled = 0xEFE4D8,
                .disabledText = 0xA8968A, .radius = 6},
     .field = {.back = 0xFFFBF5, .text = 0x2E2018, .edge = 0xC49A70, .selection = 0xA0522D,
               .selectionText = 0xFFFFFF, .radius = 3},
     .bar = {.track = 0xEFDCC4, .handle = linear(0xD9A87E, 0xB8855A), .handleEdge = 0x8C5F3A, .groove = 0xD4B48F,
             .filled = linear(0xE8905A, 0xA0522D), .knob = linear(0xFFF4E8, 0xE2C09A), .knobEdge = 0x8C5F3A,
             .knobRadius = 7},
     .tip = {.back = 0xFFF8EE, .text = 0x3D2B1F, .edge = 0xB58A5E}},

    // Square corners and a strong classic blue.
    {.name = u"四方典蓝",
     .window = {.fill = linear(0xEEF2FA, 0xD7E0F0), .text = 0x0F1F3D, .accent = 0x002E8A},
     .group = {.frame = 0x1F3F8F, .title = 0x1F3F8F, .width = 2},
     .button = {.normal = linear(0x2D55B0, 0x1F3F8F), .hover = linear(0x3A66C4, 0x28499E),
                .pressed = solid(0x172F6B),
                .text = 0xFFFFFF, .edge = 0x0F1F4D, .focus = 0xFFB000, .disabled = 0xB8C4DC,
                .disabledText = 0x6F7C96},
     .field = {.back = 0xFFFFFF, .text = 0x0A1630, .edge = 0x1F3F8F, .selection = 0x1F3F8F,
               .selectionText = 0xFFFFFF},
     .bar = {.track = 0xD7E0F0, .handle = solid(0x2D55B0), .handleEdge = 0x0F1F4D, .groove = 0x9AAAD0,
             .filled = solid(0x1F3F8F), .knob = solid(0xFFFFFF), .knobEdge = 0x1F3F8F},
     .tip = {.back = 0xFFFFFF, .text = 0x0F1F3D, .edge = 0x1F3F8F}},

    // Black glass, as on the taskbar of that year.
    {.name = u"Vista酷黑",
     .window = {.fill = linear(0x353C45, 0x1A1E24, 0x0D0F12), .text = 0xF0F3F6, .accent = 0x6FC3FF},
     .group = {.frame = 0x5A6470, .title = 0xA8D8FF, .radius = 4},
     .button = {.normal = glass(0x5E6873, 0x3C444E, 0x1A1E23, 0x2A3038),
                .hover = glass(0x56718A, 0x38536D, 0x152B42, 0x20385A),
                .pressed = linear(0x0A1420, 0x1A2A3C),
                .text = 0xFFFFFF, .edge = 0x101215, .focus = 0x6FC3FF, .disabled = 0x24282E,
                .disabledText = 0x6A727C, .radius = 3},
     .field = {.back = 0x111418, .text = 0xE8ECF0, .edge = 0x4A525C, .selection = 0x2A6FB0,
               .selectionText = 0xFFFFFF, .radius = 2},
     .bar = {.track = 0x15181C, .handle = glass(0x5E6873, 0x3C444E, 0x1A1E23, 0x2A3038), .handleEdge = 0x0A0C0E,
             .groove = 0x050607, .filled = linear(0x6FC3FF, 0x2A6FB0),
             .knob = glass(0xF4F7FA, 0xD0D8E0, 0xA8B4C0, 0xC4CED8), .knobEdge = 0x0A0C0E, .knobRadius = 3},
     .tip = {.back = 0x1A1E23, .text = 0xF0F3F6, .edge = 0x6FC3FF}},

    // The old teal desktop behind grey raised buttons.
    {.name = u"另类经典",
     .window = {.fill = linear(0x007070, 0x005A5A), .text = 0xFFFFFF, .accent = 0xFFFF66},
     .group = {.frame = 0x9FD0D0, .title = 0xFFFFFF, .width = 2, .line = Line::Groove},
     .button = {.normal = solid(0xC0C0C0), .hover = solid(0xD4D4D4), .pressed = solid(0xA8A8A8),
                .text = 0x000000, .edge = 0x404040, .focus = 0x000000, .disabled = 0xC0C0C0,
                .disabledText = 0x7A7A7A, .width = 2, .raised = true, .light = 0xFFFFFF},
     .field = {.back = 0xFFFFFF, .text = 0x000000, .edge = 0x404040, .selection = 0x000080,
               .selectionText = 0xFFFFFF},
     .bar = {.track = 0xDCDCDC, .handle = solid(0xC0C0C0), .handleEdge = 0x404040, .groove = 0x004848,
             .filled = solid(0xFFFF66), .knob = solid(0xC0C0C0), .knobEdge = 0x000000},
     .tip = {.back = 0xFFFFE1, .text = 0x000000, .edge = 0x000000}},

    // Pink and white, soft and round.
    {.name = u"可爱粉白",
     .window = {.fill = linear(0xFFF5FA, 0xFFDDEE), .text = 0x5A2340, .accent = 0xC2185B},
     .group = {.frame = 0xF48FB1, .title = 0xB0245E, .radius = 10, .width = 2},
     .button = {.normal = linear(0xFFFFFF, 0xFFD1E6), .hover = linear(0xFFFFFF, 0xFFE0EF),
                .pressed = linear(0xF8A8CC, 0xFBC0DA),
                .text = 0x5A2340, .edge = 0xE57BA8, .focus = 0xFF4F9A, .disabled = 0xFBEAF2,
                .disabledText = 0xC7A0B2, .radius = 12},
     .field = {.back = 0xFFFFFF, .text = 0x4A1C34, .edge = 0xF4A6C8, .selection = 0xD81B60,
               .selectionText = 0xFFFFFF, .radius = 6},
     .bar = {.track = 0xFFF0F6, .handle = linear(0xFFC1DC, 0xF48FB1), .handleEdge = 0xE57BA8, .groove = 0xF8C8DC,
             .filled = linear(0xFF8AC0, 0xE0407E), .knob = linear(0xFFFFFF, 0xFFD1E6), .knobEdge = 0xE57BA8,
             .knobRadius = 7},
     .tip = {.back = 0xFFF0F7, .text = 0x5A2340, .edge = 0xF48FB1}},

    // Playful bright blue with sunny yellow buttons.
    {.name = u"QQ游戏",
     .window = {.fill = linear(0xA6D8FA, 0x5DAEE8), .text = 0x08254A, .accent = 0x6E0000},
     .group = {.frame = 0x1E6FC2, .title = 0x08254A, .radius = 6, .width = 2},
     .button = {.normal = glass(0xFFF6C8, 0xFFE27A, 0xFFC933, 0xFFDA66),
                .hover = glass(0xFFFBE0, 0xFFEB9C, 0xFFD65C, 0xFFE486),
                .pressed = linear(0xF5A623, 0xFFC040),
                .text = 0x4A2600, .edge = 0xC07A00, .focus = 0xFF6A00, .disabled = 0xD8E6F0,
                .disabledText = 0x7E93A8, .radius = 6, .bold = true},
     .field = {.back = 0xFFFFFF, .text = 0x08254A, .edge = 0x2F86CF, .selection = 0x1E6FC2,
               .selectionText = 0xFFFFFF, .radius = 3},
     .bar = {.track = 0xBFE3FB, .handle = linear(0x8CCBF5, 0x3A95DA), .handleEdge = 0x1E6FC2, .groove = 0x2F86CF,
             .filled = linear(0xFFE27A, 0xFFB300), .knob = glass(0xFFF6C8, 0xFFE27A, 0xFFC933, 0xFFDA66),
             .knobEdge = 0xA06000, .knobRadius = 7},
     .tip = {.back = 0xFFFBE0, .text = 0x4A2600, .edge = 0xFFB300}},

    // Crystal periwinkle with royal-blue edges and gold.
    {.name = u"皇家晶蓝",
     .window = {.fill = linear(0xE6ECFF, 0xB8C8F5), .text = 0x101E4F, .accent = 0x2A0FA0},
     .group = {.frame = 0x4169E1, .title = 0x1F3AA8, .radius = 6, .width = 2},
     .button = {.normal = glass(0xFFFFFF, 0xE8EEFF, 0xC7D4FA, 0xDCE4FD),
                .hover = glass(0xFFFFFF, 0xF0F4FF, 0xD5E0FF, 0xE6EDFF),
                .pressed = glass(0xC0CEF7, 0xA9BBF2, 0x8CA3EA, 0xA3B6F0),
                .text = 0x101E4F, .edge = 0x4169E1, .focus = 0xD4A017, .disabled = 0xE4E8F5,
                .disabledText = 0x8A94B5, .radius = 5, .width = 2, .bold = true},
     .field = {.back = 0xFFFFFF, .text = 0x0C1740, .edge = 0x4169E1, .selection = 0x27408B,
               .selectionText = 0xFFFFFF, .radius = 3},
     .bar = {.track = 0xDCE4FD, .handle = glass(0x8FA8F2, 0x6A89EA, 0x4169E1, 0x5577E6), .handleEdge = 0x27408B,
             .groove = 0x27408B, .filled = linear(0xF6D365, 0xD4A017),
             .knob = glass(0xFFFFFF, 0xE8EEFF, 0xC7D4FA, 0xDCE4FD), .knobEdge = 0x27408B, .knobRadius = 7},
     .tip = {.back = 0xF4F7FF, .text = 0x101E4F, .edge = 0x4169E1}},

    // Plain sage and moss, brown where it counts.
    {.name = u"简洁褐绿",
     .window = {.fill = solid(0xE9EBDA), .text = 0x2F2A1C, .accent = 0x4E5E1E},
     .group = {.frame = 0x8A7A55, .title = 0x5C4A2A},
     .button = {.normal = solid(0x5E6E30), .hover = solid(0x6A7B38), .pressed = solid(0x4A5726),
                .text = 0xFFFFFF, .edge = 0x3E4A1C, .focus = 0x8B5A2B, .disabled = 0xD5D7C4,
                .disabledText = 0x8E8F7E, .radius = 2},
     .field = {.back = 0xFBFBF4, .text = 0x2A2418, .edge = 0x9A8F6A, .selection = 0x6B4F2A,
               .selectionText = 0xFFFFFF},
     .bar = {.track = 0xE1E3CF, .handle = solid(0xA89A74), .handleEdge = 0x7A6C48, .groove = 0xC8C2A4,
             .filled = solid(0x6B7D3A), .knob = solid(0x8B6A3E), .knobEdge = 0x4A3820, .knobRadius = 2},
     .tip = {.back = 0xFBFBF4, .text = 0x2F2A1C, .edge = 0x8A7A55}},

    // Parchment, forest green and antique gold.
    {.name = u"古典希望",
     .window = {.fill = linear(0xFBF6E4, 0xEADFBE), .text = 0x2B2415, .accent = 0x1F5C3A},
     .group = {.frame = 0xA8893F, .title = 0x6B4E12, .radius = 2, .width = 3,
               .line = Line::Double},
     .button = {.normal = linear(0x2E7A50, 0x1F5C3A), .hover = linear(0x2A7048, 0x1B5233),
                .pressed = linear(0x174A2E, 0x1F5C3A),
                .text = 0xFBF6E4, .edge = 0xA8893F, .focus = 0xD4AF37, .disabled = 0xDCD5BE,
                .disabledText = 0x938B72, .radius = 3},
     .field = {.back = 0xFFFDF4, .text = 0x2B2415, .edge = 0xB8A36A, .selection = 0x1F5C3A,
               .selectionText = 0xFBF6E4, .radius = 2},
     .bar = {.track = 0xF1E8CC, .handle = linear(0x5E9A74, 0x2E7A50), .handleEdge = 0x1F5C3A, .groove = 0xCDBB86,
             .filled = linear(0xD4AF37, 0xA8893F), .knob = linear(0xFFFDF4, 0xE3D3A0), .knobEdge = 0x6B4E12,
             .knobRadius = 7},
     .tip = {.back = 0xFFFDF4, .text = 0x2B2415, .edge = 0xA8893F}},

    // Baby blue bubbles with a touch of pink.
    {.name = u"可爱经典蓝",
     .window = {.fill = linear(0xF2FAFF, 0xCDEBFF), .text = 0x173A5E, .accent = 0x0A5FB0},
     .group = {.frame = 0x7CC3F0, .title = 0x1666A8, .radius = 12, .width = 2},
     .button = {.normal = linear(0xFFFFFF, 0xD6EEFF), .hover = linear(0xFFFFFF, 0xE6F5FF),
                .pressed = linear(0xA8D8FA, 0xC4E5FC),
                .text = 0x173A5E, .edge = 0x6BB7EB, .focus = 0xFF8FB8, .disabled = 0xEAF4FB,
                .disabledText = 0x9AB4C8, .radius = 12, .width = 2},
     .field = {.back = 0xFFFFFF, .text = 0x173A5E, .edge = 0x9CCFF2, .selection = 0x216BB0,
               .selectionText = 0xFFFFFF, .radius = 8},
     .bar = {.track = 0xEAF6FF, .handle = linear(0xBFE3FB, 0x8ECDF5), .handleEdge = 0x6BB7EB, .groove = 0xBFE3FB,
             .filled = linear(0x8ECDF5, 0x4AA6E8), .knob = linear(0xFFFFFF, 0xD6EEFF), .knobEdge = 0x6BB7EB,
             .knobRadius = 7},
     .tip = {.back = 0xFFFFFF, .text = 0x173A5E, .edge = 0x6BB7EB}},

    // Crisp white with flat, clear blue.
    {.name = u"清爽白蓝",
     .window = {.fill = linear(0xFFFFFF, 0xF3F8FD), .text = 0x1B2B3A, .accent = 0x0067C0},
     .group = {.frame = 0xBFD9F2, .title = 0x0067C0, .radius = 4},
     .button = {.normal = solid(0x0A6ED1), .hover = solid(0x0661BD), .pressed = solid(0x04509E),
                .text = 0xFFFFFF, .edge = 0x0861BA, .focus = 0x9ED0FF, .disabled = 0xE3EDF7,
                .disabledText = 0x9AAABB, .radius = 4},
     .field = {.back = 0xFFFFFF, .text = 0x1B2B3A, .edge = 0xC5D9EE, .selection = 0xCCE4FA,
               .selectionText = 0x0B2740, .radius = 4},
     .bar = {.track = 0xF3F8FD, .handle = solid(0xC5D9EE), .handleEdge = 0xC5D9EE, .groove = 0xDCE8F4,
             .filled = solid(0x0A6ED1), .knob = solid(0xFFFFFF), .knobEdge = 0x0A6ED1, .knobRadius = 7},
     .tip = {.back = 0xFFFFFF, .text = 0x1B2B3A, .edge = 0x0A6ED1}},
}};
// clang-format on

} // namespace skins
