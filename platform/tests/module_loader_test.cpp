#include "platform/module_loader.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

class ModuleLoaderTest : public ::testing::Test {
protected:
    Scheduler scheduler;
    ModuleRegistry registry;
    ModuleLoader loader{registry, scheduler};
    std::vector<std::string> ready;
    std::map<std::string, int> made;

    void SetUp() override {
        for (std::string name : {"articles", "verbss"})
            registry.add(name, [this, name] {
                ++made[name];
                return std::make_unique<Module>(name);
            });
    }
    ModuleLoader::Ready record() {
        return [this](std::unique_ptr<Module> m) { ready.push_back(m->name()); };
    }
};

TEST_F(ModuleLoaderTest, ReadyComesLaterNeverInsideLoad) {
    loader.load("articles?nf=1234", record());
    EXPECT_TRUE(ready.empty());
    EXPECT_TRUE(loader.loading());
    EXPECT_EQ(loader.lastAddress(), "articles?nf=1234");
    scheduler.advanceTo(0);
    EXPECT_EQ(ready, std::vector<std::string>{"articles"});
    EXPECT_FALSE(loader.loading());
    scheduler.advanceTo(1000);
    EXPECT_EQ(ready.size(), 1u);
}

TEST_F(ModuleLoaderTest, ASecondLoadReplacesTheFirst) {
    loader.load("articles?nf=1", record());
    loader.load("verbss?nf=2", record());
    scheduler.advanceTo(100);
    EXPECT_EQ(ready, std::vector<std::string>{"verbss"});
    EXPECT_EQ(made["articles"], 0);  // the replaced module was never even built
    EXPECT_EQ(loader.lastAddress(), "verbss?nf=2");
}

TEST_F(ModuleLoaderTest, AnUnknownNameIsNeverReadyAndStillReplacesARunningLoad) {
    loader.load("articles?nf=1", record());
    loader.load("premium?nf=2", record());
    EXPECT_FALSE(loader.loading());
    scheduler.advanceTo(10000);
    EXPECT_TRUE(ready.empty());
    EXPECT_EQ(loader.lastAddress(), "premium?nf=2");
}

TEST_F(ModuleLoaderTest, CancelledLoadIsNeverReady) {
    loader.load("articles", record());
    loader.cancel();
    scheduler.advanceTo(100);
    EXPECT_TRUE(ready.empty());
    // A load may start again afterwards.
    loader.load("articles", record());
    scheduler.advanceTo(200);
    EXPECT_EQ(ready.size(), 1u);
}

TEST_F(ModuleLoaderTest, ReadyMayStartTheNextLoad) {
    loader.load("articles", [this](std::unique_ptr<Module>) {
        ready.push_back("first");
        loader.load("verbss", record());
    });
    scheduler.advanceTo(0);
    scheduler.advanceTo(1);
    EXPECT_EQ(ready, (std::vector<std::string>{"first", "verbss"}));
}

TEST(ModuleNameTest, TheNameIsTheAddressBeforeItsQuery) {
    struct Case {
        const char* address;
        const char* name;
    };
    for (Case c : {Case{"articles?nf=1234", "articles"}, Case{"verbss", "verbss"}, Case{"?nf=1", ""},
                   Case{"a?b?c", "a"}, Case{"", ""}})
        EXPECT_EQ(ModuleLoader::moduleName(c.address), c.name) << c.address;
}

}  // namespace
}  // namespace lx
