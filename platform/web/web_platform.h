#pragma once
// The game in a browser: the page's canvas and every platform service. The app composes
// the game on services() and calls start(); the page's events drive it from then on.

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
    // Hooks the page's events and draws the first frame; returns at once.
    void start();

    struct Impl;

private:
    explicit WebPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lx::web
