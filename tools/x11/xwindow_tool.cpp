// nuoou-xwindow wait <title> <seconds>   prints the window id once it shows
// nuoou-xwindow opaque <id> <seconds>    returns once it has faded in fully
// nuoou-xwindow size <id>                prints its inside's width and height
// nuoou-xwindow still <id> <seconds>     returns once two looks at it agree
// nuoou-xwindow close <id>               asks the window to close
#include "x11_window.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Asks `done` again every 50 ms until it holds or the time is up.
template <typename Done>
bool waitUntil(const char *seconds, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool samePicture(const x11::Picture &a, const x11::Picture &b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string verb = argc > 1 ? argv[1] : "";
    const x11::WindowId id = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
    if (verb == "wait" && argc == 4) {
        const auto window = x11::waitForWindow(argv[2], std::chrono::seconds(std::atoi(argv[3])));
        if (!window) {
            std::fprintf(stderr, "no window \"%s\"; windows now:\n%s", argv[2], x11::listTitles().c_str());
            return 1;
        }
        std::printf("%lu\n", *window);
        return 0;
    }
    if (verb == "opaque" && argc == 4) {
        // A window without the property is opaque.
        if (waitUntil(argv[3], [id] { return x11::opacity(id).value_or(0xffffffffUL) == 0xffffffffUL; }))
            return 0;
        std::fprintf(stderr, "window %lu is still not opaque\n", id);
        return 1;
    }
    if (verb == "size" && argc == 3) {
        const auto place = x11::place(id);
        if (!place)
            return 1;
        std::printf("%d %d\n", place->width, place->height);
        return 0;
    }
    if (verb == "still" && argc == 4) {
        // What it shows now, against what it showed a look before: the same
        // twice means it has drawn what it had to.
        x11::Picture before = x11::grab(id);
        const bool still = waitUntil(argv[3], [&] {
            x11::Picture now = x11::grab(id);
            const bool same = !now.pixels.empty() && samePicture(now, before);
            before = std::move(now);
            return same;
        });
        if (still)
            return 0;
        std::fprintf(stderr, "window %lu does not keep still\n", id);
        return 1;
    }
    if (verb == "close" && argc == 3)
        return x11::requestClose(id) ? 0 : 1;
    std::fprintf(stderr,
                 "usage: nuoou-xwindow wait <title> <seconds> | opaque <id> <seconds> | size <id>\n"
                 "       | still <id> <seconds> | close <id>\n");
    return 2;
}
