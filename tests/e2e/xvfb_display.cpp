#include "tests/e2e/xvfb_display.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace lx::e2e {

using namespace std::chrono_literals;

XvfbDisplay::XvfbDisplay(const std::string& log) {
    for (int n = 90 + ::getpid() % 400;; ++n) {
        if (!std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            name_ = ":" + std::to_string(n);
            break;
        }
    }
    server_ = std::make_unique<Process>(
        std::vector<std::string>{"Xvfb", name_, "-screen", "0", "600x900x24", "-nolisten", "tcp", "-noreset"},
        std::map<std::string, std::string>{}, log);
    auto end = std::chrono::steady_clock::now() + 15s;
    while (!(ready_ = run({"xdpyinfo", "-display", name_}, {}, 5s).code == 0) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
}

Output XvfbDisplay::xdo(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    return run(args, {{"DISPLAY", name_}});
}

}  // namespace lx::e2e
