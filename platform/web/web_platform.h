#pragma once
// The game in a browser: the page's canvas and every platform service. The app calls
// start() with what composes the game on services(); the page's events drive it from then on.
//
// One page of the origin at a time holds the profile and writes the stores; a page that
// finds it held elsewhere writes nothing and waits, and takes it over when that page
// closes or reloads.

#include <functional>
#include <memory>

#include "platform/services.h"

namespace lx::web {

class WebPlatform {
public:
    struct Options {
        const ModuleRegistry* modules = nullptr;  // the compiled-in modules; must outlive the platform
    };
    // One per page: the browser's callbacks reach this one.
    static std::unique_ptr<WebPlatform> create(const Options& options);
    ~WebPlatform();

    Services& services();
    // `inCharge` true: this page holds the profile, and its stores are read and written as
    // usual; false: another page holds it, and nothing this page does is written.
    using Compose = std::function<void(bool inCharge)>;
    // Hooks the page's events and asks for the profile; returns at once. `compose` runs
    // when the answer comes, and again (with true) if a page that waited takes the profile
    // over: the stage is empty each time, and no store has been read yet.
    void start(Compose compose);

    struct Impl;

private:
    explicit WebPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lx::web
