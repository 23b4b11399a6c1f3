/*
 * Puts the shell on a headless driver, so a test steps through time by advancing it. A test writes
 * a profile or sets store faults in d first and then calls startShell, since shell stays null
 * until that call. Modules made through registerStub share moduleTicks as their counter.
 */
#pragma once
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "platform/testing/driver.h"
#include "shell/shell.h"

namespace lx::testing {

// A module that does nothing but be loaded, and counts its own ticks.
class StubModule : public Module {
public:
    StubModule(Services& s, int* ticks) : Module("stub") {
        auto& bg = add<Shape>("bg");
        bg.rect(0, 0, Stage::width, Stage::height, Colour::rgb(0x102030));
        timer_ = s.scheduler.every(1000, [ticks] { ++*ticks; });
    }

private:
    Handle timer_;
};

// The shell on the stage of a headless driver.
class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(Driver::Options o = {}) : d(std::move(o)) {}

    void startShell(bool toMenu = true) {
        shell = &d.root().add<Shell>(d.services());
        d.setScreenProbe([this] { return shell->screen(); });
        shell->start();
        // Runs the intro to its end; pass false to look at what comes before the menu.
        if (toMenu) d.advance(Shell::introMs);
    }

    void registerStub(const std::string& name) {
        d.modules().add(name, [this] { return std::make_unique<StubModule>(d.services(), &moduleTicks); });
    }

    nlohmann::json profile() { return d.storeJson(ProfileStore::storeName); }

    void writeProfile(const std::string& content) {
        std::ofstream(d.storeFile(ProfileStore::storeName)) << content;
    }

    Driver d;
    // Owned by the driver's root, so it is not deleted here.
    Shell* shell = nullptr;
    int moduleTicks = 0;
};

}  // namespace lx::testing
