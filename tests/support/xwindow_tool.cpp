// nuoou-xwindow wait <title> <seconds>   prints the window id once it shows
// nuoou-xwindow close <id>               asks the window to close
#include "x11_window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "wait" && argc == 4) {
        const auto window = x11::waitForWindow(argv[2], std::chrono::seconds(std::atoi(argv[3])));
        if (!window) {
            std::fprintf(stderr, "no window \"%s\"; windows now:\n%s", argv[2], x11::listTitles().c_str());
            return 1;
        }
        std::printf("%lu\n", *window);
        return 0;
    }
    if (verb == "close" && argc == 3)
        return x11::requestClose(std::strtoul(argv[2], nullptr, 10)) ? 0 : 1;
    std::fprintf(stderr, "usage: nuoou-xwindow wait <title> <seconds> | close <id>\n");
    return 2;
}
