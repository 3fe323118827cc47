/*
 * Looks up, watches, closes and captures top-level X windows for tests. Each public call opens its
 * own connection through openDisplay and closes it on every return through DisplayPtr, so no state
 * is shared between calls. The error handler that openDisplay installs turns a vanished window
 * into failed results instead of an exit. topLevels lists the root's children and their children,
 * titleOf reads _NET_WM_NAME, and isViewable checks the map state; the wait functions repeat these
 * every 50 ms until a deadline. grab reads pixels from the root window over the window's on-screen
 * rectangle, not from the window itself.
 */
#include "x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace x11 {
namespace {

struct DisplayCloser {
    void operator()(Display *d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The program's windows come and go while the test looks at them: a window
// gone between two requests is no error, just no longer there (Xlib's own
// handler would end the test).
DisplayPtr openDisplay()
{
    // The handler is process-wide and is replaced at each open. XOpenDisplay(nullptr) follows the
    // DISPLAY environment variable and gives null when no server answers.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    return DisplayPtr(XOpenDisplay(nullptr));
}

std::string titleOf(Display *display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string title;
    // Asks for up to 1024 32-bit units of UTF8_STRING, so a title longer than 4096 bytes is cut;
    // with 8-bit data, count is the byte length. A window without the property gets an empty
    // title.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    return title;
}

bool isViewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    // A window that no longer exists fails the attributes query and counts as not viewable.
    // IsViewable also requires every ancestor to be mapped.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::vector<Window> childrenOf(Display *display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

// The windows on the root, and under a window manager the programs' own
// windows inside the frames it puts them in.
std::vector<Window> topLevels(Display *display)
{
    std::vector<Window> windows = childrenOf(display, DefaultRootWindow(display));
    // Only the windows first found on the root are expanded, because the count is taken before
    // anything is added, so the list is two levels deep. A root holding frame F (with W inside)
    // beside an unframed V gives [F, V, W].
    const std::size_t onRoot = windows.size();
    for (std::size_t i = 0; i < onRoot; ++i)
        for (Window framed : childrenOf(display, windows[i]))
            windows.push_back(framed);
    return windows;
}

template <typename Titled>
std::optional<WindowId> waitForWindowWhose(Titled titled, std::chrono::milliseconds timeout)
{
    DisplayPtr display = openDisplay();
    if (!display)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // At least one scan runs, even for a zero timeout. The first window in topLevels order that
    // has a matching title and is viewable wins.
    do {
        for (Window window : topLevels(display.get()))
            if (titled(titleOf(display.get(), window)) && isViewable(display.get(), window))
                return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

} // namespace

std::optional<WindowId> waitForWindow(const std::string &title, std::chrono::milliseconds timeout)
{
    return waitForWindowWhose([&](const std::string &shown) { return shown == title; }, timeout);
}

std::optional<WindowId> waitForWindowStarting(const std::string &beginning, std::chrono::milliseconds timeout)
{
    // An empty beginning matches every title, including the empty title of an untitled window.
    return waitForWindowWhose([&](const std::string &shown) { return shown.starts_with(beginning); }, timeout);
}

bool waitUntilGone(WindowId window, std::chrono::milliseconds timeout)
{
    DisplayPtr display = openDisplay();
    if (!display)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (!isViewable(display.get(), window))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool isShown(WindowId window)
{
    const DisplayPtr display = openDisplay();
    return display && isViewable(display.get(), window);
}

bool requestClose(WindowId window)
{
    DisplayPtr display = openDisplay();
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window. The result says
    // only that the event was sent, not that the program acted on it; XSync makes the server
    // handle it before the connection closes.
    const bool sent = XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
    XSync(display.get(), False);
    return sent;
}

std::string listTitles()
{
    DisplayPtr display = openDisplay();
    if (!display)
        return "(no display)";
    std::string titles;
    for (Window window : topLevels(display.get())) {
        const std::string title = titleOf(display.get(), window);
        // Untitled windows are left out. Each title is quoted on a line of its own and marked when
        // it is not viewable.
        if (!title.empty())
            titles += "\"" + title + "\"" + (isViewable(display.get(), window) ? "" : " (unmapped)") + "\n";
    }
    return titles;
}

std::optional<Place> place(WindowId window)
{
    DisplayPtr display = openDisplay();
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display.get(), window, &attributes))
        return std::nullopt;
    // Width and height from the attributes leave out the border and any frame; x and y are filled
    // in next.
    Place found{0, 0, attributes.width, attributes.height};
    Window child = 0;
    // Carrying the window's own corner into root coordinates gives its place on the screen even
    // inside a frame, where the attributes' x and y would be relative to the frame.
    if (!XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &found.x, &found.y,
                               &child))
        return std::nullopt;
    return found;
}

Picture grab(WindowId window)
{
    DisplayPtr display = openDisplay();
    Picture picture;
    if (!display)
        return picture;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display.get(), window, &attributes) || attributes.map_state != IsViewable)
        return picture;
    // From the screen itself: a web view's own child windows may have a depth
    // of their own, which a window's image leaves undefined. Raised first, as
    // the windows of tests running beside this one may lie over it; what it
    // draws anew after that shows from the next grab on.
    XRaiseWindow(display.get(), window);
    // Waits until the server has handled the raise before the screen is read.
    XSync(display.get(), False);
    const Window root = DefaultRootWindow(display.get());
    int left = 0, top = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display.get(), window, root, 0, 0, &left, &top, &child))
        return picture;
    // Clips the rectangle to the screen; right and bottom are taken before left and top are
    // clamped. A window 200 wide at x = -50 on a 1920-wide screen gives right 150 and left 0, so
    // 150 columns.
    const int right = std::min(left + attributes.width, DisplayWidth(display.get(), DefaultScreen(display.get())));
    const int bottom = std::min(top + attributes.height, DisplayHeight(display.get(), DefaultScreen(display.get())));
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (right <= left || bottom <= top)
        return picture;
    XImage *image = XGetImage(display.get(), root, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes,
                              ZPixmap);
    if (!image)
        return picture;
    // Every visual a Qt window gets on a true-colour display; channels by their masks.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        // Shifts the mask down to bit 0, then scales the channel to 0–255. A 16-bit red mask
        // 0xF800 gives shift 11 and mask 31, so full red becomes 31 × 255 / 31 = 255; an empty
        // mask gives 0.
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return std::uint32_t(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    picture.width = image->width;
    picture.height = image->height;
    picture.pixels.reserve(std::size_t(image->width) * std::size_t(image->height));
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.pixels.push_back(channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8
                                     | channel(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return picture;
}

std::optional<unsigned long> opacity(WindowId window)
{
    DisplayPtr display = openDisplay();
    if (!display)
        return std::nullopt;
    const Atom property = XInternAtom(display.get(), "_NET_WM_WINDOW_OPACITY", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::optional<unsigned long> level;
    if (XGetWindowProperty(display.get(), window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data)
            == Success
        && data) {
        // Xlib returns 32-bit property data as longs, which are 64 bits on common 64-bit systems,
        // so the value is read as unsigned long and cut to its low 32 bits. Any other count or
        // format leaves no value.
        if (count == 1 && format == 32)
            level = *reinterpret_cast<unsigned long *>(data) & 0xffffffffUL;
        XFree(data);
    }
    return level;
}

} // namespace x11
