// Start-up cost of the window side on the Linux backend: GLWindow::create (class,
// window, pixel-format probe, context, show) and destroy, on whatever display
// DISPLAY names (run.sh starts an Xvfb with Mesa for it).
//
//   window_create_bench [runs]     prints the first create (video and GL driver
//                                  start-up included) and the median of the rest
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GLServer.h"
#include "GLWindow.h"

namespace {
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 15;
    GLServer server;
    server.createWindow();
    GLWindow* window = server.glw;

    std::vector<double> create, pump, destroy;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!window->create()) {
            std::fprintf(stderr, "window_create_bench: create failed (is DISPLAY an X server with GL?)\n");
            return 1;
        }
        create.push_back(millisecondsSince(start));
        start = std::chrono::steady_clock::now();
        window->pumpMessages();  // the first swap
        pump.push_back(millisecondsSince(start));
        start = std::chrono::steady_clock::now();
        window->destroy();
        destroy.push_back(millisecondsSince(start));
    }

    auto median = [](std::vector<double> values) {
        values.erase(values.begin());  // the first run is reported on its own
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("window create, first (video + GL driver start-up): %8.2f ms\n", create[0]);
    std::printf("window create, median of %d later ones:            %8.2f ms\n", runs - 1, median(create));
    std::printf("first pump with swap, median:                       %8.2f ms\n", median(pump));
    std::printf("destroy, median:                                    %8.2f ms\n", median(destroy));
    return 0;
}
