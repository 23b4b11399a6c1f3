#pragma once
// The game on a desktop or phone through SDL2: a window, its renderer, and every platform
// service. The app composes the game on services() and calls run().

#include <memory>
#include <string>

#include "platform/services.h"

namespace lx::sdl {

class SdlPlatform {
public:
    struct Options {
        std::string title = "Leximba";
        int windowW = 450, windowH = 770;         // pixels at start; the stage keeps its shape
        const ModuleRegistry* modules = nullptr;  // the compiled-in modules; must outlive the platform
    };

    // Nothing (and why, in `error`) when there is no display or the fonts are missing.
    static std::unique_ptr<SdlPlatform> create(const Options& options, std::string* error);
    ~SdlPlatform();

    Services& services();
    // False when another copy of the game runs on the same profile folder: this one then
    // writes no store at all, and should say so and leave.
    bool firstCopy() const;
    // Asks the copy that runs to come forward (where the system lets a window do that).
    bool bringFirstForward();
    // Runs until the game calls Application::exit(), the back key leaves or the window
    // closes; stores with pending writes are flushed before it returns 0.
    int run();

private:
    struct Impl;
    explicit SdlPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lx::sdl
