#pragma once
// An Xvfb display of a test's own, and xdotool run on it: what the end-to-end tests share
// with the backend's tests in a real window.

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/process.h"

namespace lx::e2e {

class XvfbDisplay {
public:
    // Starts a server on a display number no other server holds, its output going to `log`,
    // and waits until it answers. It keeps its state (the pointer's place) while no client
    // is connected.
    explicit XvfbDisplay(const std::string& log);
    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }  // ":n"
    Output xdo(std::vector<std::string> args) const;

private:
    std::string name_;
    std::unique_ptr<Process> server_;
    bool ready_ = false;
};

}  // namespace lx::e2e
