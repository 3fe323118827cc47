#pragma once

// Finding and closing top-level windows on an X display, as a person's
// desktop would: by title, and with the close request of the window manager.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace x11 {

using WindowId = unsigned long;

// Waits until a top-level window with exactly this title (UTF-8) is mapped.
std::optional<WindowId> waitForWindow(const std::string &title, std::chrono::milliseconds timeout);
// The same for a title that begins so (a program's, followed by its document's).
std::optional<WindowId> waitForWindowStarting(const std::string &beginning, std::chrono::milliseconds timeout);

// Waits until the window is no longer mapped (closed or hidden).
bool waitUntilGone(WindowId window, std::chrono::milliseconds timeout);
// Whether the window is mapped and so on the screen.
bool isShown(WindowId window);

// Sends WM_DELETE_WINDOW, the request a window manager sends for the close box.
bool requestClose(WindowId window);

// The window's opacity property (0 transparent … 0xffffffff opaque); none
// when the window does not have it, which a desktop reads as opaque.
std::optional<unsigned long> opacity(WindowId window);

// Where the window's inside lies on the screen, and its size: the place a
// window manager keeps for it, without the frame it draws around.
struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Place &) const = default;
};
std::optional<Place> place(WindowId window);

// What the window shows on the screen now, raised above the others first,
// as 0xRRGGBB pixels row by row;
// the part off the screen left out, and what lies over it included; empty
// when it is not viewable. Read straight from the server, so it never waits
// on another program.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
Picture grab(WindowId window);

// Every top-level window title that is mapped now (for messages on failure).
std::string listTitles();

} // namespace x11
