#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdl/keys.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/sdl_application.h"
#include "platform/testing/temp_folder.h"

namespace lx::sdl {
namespace {

TEST(Letterbox, FitsTheStageCentredAndMapsBack) {
    struct Case {
        float w, h;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {390, 667, 1, 0, 0},          {780, 1334, 2, 0, 0},
        {1000, 667, 1, 305, 0},     // wide: bars left and right
        {390, 1000, 1, 0, 166.5f},  // tall: bars above and below
        {195, 667, 0.5f, 0, 166.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Letterbox l = Letterbox::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(l.scale, c.scale);
        EXPECT_FLOAT_EQ(l.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(l.offsetY, c.offsetY);
        // The stage's corners land on the picture's edges and come back where they were.
        for (Point p : {Point{0, 0}, Point{390, 667}, Point{123, 456}}) {
            Point px = l.toPixels(p);
            Point back = l.toStage(px);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
        }
    }
    // A click in the bar is outside the stage.
    Point bar = Letterbox::fit(1000, 667).toStage({100, 300});
    EXPECT_LT(bar.x, 0);
}

TEST(Keys, DeviceKeysByCodeOrPosition) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Key key;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Back},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, Key::Back},
        {SDLK_MENU, SDL_SCANCODE_MENU, Key::Menu},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, Key::Menu},
        {SDLK_UNKNOWN, SDL_SCANCODE_MENU, Key::Menu},
        {SDLK_AC_SEARCH, SDL_SCANCODE_AC_SEARCH, Key::Search},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Other},
        {SDLK_a, SDL_SCANCODE_A, Key::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(deviceKey(c.sym, c.scancode), c.key) << SDL_GetKeyName(c.sym);
}

TEST(Keys, PlayerKeysCarryTheirCharacterAndEscapeIsAKeyboardBack) {
    struct Case {
        SDL_Keycode sym;
        Key key;
        char character;
        bool escape;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, Key::Back, 0, true},       {SDLK_AC_BACK, Key::Back, 0, false},
        {SDLK_LEFT, Key::Left, 0, false},        {SDLK_RIGHT, Key::Right, 0, false},
        {SDLK_t, Key::Character, 't', false},    {SDLK_z, Key::Character, 'z', false},
        {SDLK_1, Key::Character, '1', false},    {SDLK_KP_4, Key::Character, '4', false},
        {SDLK_KP_0, Key::Character, '0', false}, {SDLK_UP, Key::Other, 0, false},
        {SDLK_MENU, Key::Menu, 0, false},
    };
    for (const auto& c : cases) {
        KeyEvent e = keyEvent(c.sym, SDL_GetScancodeFromKey(c.sym));
        EXPECT_EQ(e.key, c.key) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(e.character, c.character) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(e.escape, c.escape) << SDL_GetKeyName(c.sym);
    }
}

TEST(Keys, TypedKeysAreLettersEraseEnterAndTab) {
    using Kind = KeyPress::Kind;
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        std::optional<KeyPress> typed;
    };
    const Case cases[] = {
        {SDLK_a, KMOD_NONE, KeyPress{Kind::Letter, 'a'}},
        {SDLK_z, KMOD_LSHIFT, KeyPress{Kind::Letter, 'Z'}},
        {SDLK_c, KMOD_LCTRL, std::nullopt},  // a shortcut, not typing
        {SDLK_x, KMOD_RALT, std::nullopt},
        {SDLK_BACKSPACE, KMOD_NONE, KeyPress{Kind::Erase}},
        {SDLK_RETURN, KMOD_NONE, KeyPress{Kind::Enter}},
        {SDLK_KP_ENTER, KMOD_NONE, KeyPress{Kind::Enter}},
        {SDLK_TAB, KMOD_NONE, KeyPress{Kind::Tab}},
        {SDLK_1, KMOD_NONE, std::nullopt},
        {SDLK_SPACE, KMOD_NONE, std::nullopt},
        {SDLK_ESCAPE, KMOD_NONE, std::nullopt},  // back, as the device keys say
    };
    for (const auto& c : cases) {
        auto typed = typedKey(c.sym, c.mod);
        ASSERT_EQ(typed.has_value(), c.typed.has_value()) << SDL_GetKeyName(c.sym);
        if (!typed) continue;
        EXPECT_EQ(typed->kind, c.typed->kind) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(typed->letter, c.typed->letter) << SDL_GetKeyName(c.sym);
    }
}

class ApplicationTest : public ::testing::Test {
protected:
    lx::testing::TempFolder folder;
    FolderStoreFiles files{folder.path()};
    Stores stores{files};
    SdlApplication app{stores};
    std::vector<std::string> heard;

    void listen(bool suppressBack) {
        app.setHandlers(
            {[this] { heard.push_back("deactivate"); }, [this] { heard.push_back("activate"); },
             [this, suppressBack](KeyEvent& e) {
                 heard.push_back(e.key == Key::Back ? "back" : e.key == Key::Menu ? "menu" : "search");
                 e.suppressSystem = suppressBack;
             }});
    }
};

TEST_F(ApplicationTest, EachBackgroundChangeIsSentOnceAndPendingWritesAreSaved) {
    listen(true);
    stores.open("profile").set("mute", std::int64_t{1});  // written without a flush
    app.setActive(false);                                 // focus lost...
    app.setActive(false);                                 // ...and minimised: one change
    EXPECT_TRUE(std::filesystem::exists(files.fileOf("profile")));
    EXPECT_FALSE(stores.open("profile").pending());
    app.setActive(true);
    app.setActive(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(ApplicationTest, BackLeavesUnlessTheGameKeepsIt) {
    listen(true);
    app.keyDown(Key::Back);
    app.keyDown(Key::Menu);
    app.keyDown(Key::Search);
    app.keyDown(Key::Other);
    EXPECT_FALSE(app.exitRequested());
    EXPECT_EQ(heard, (std::vector<std::string>{"back", "menu", "search"}));

    listen(false);
    app.keyDown(Key::Menu);  // menu and search are swallowed either way
    EXPECT_FALSE(app.exitRequested());
    app.keyDown(Key::Back);
    EXPECT_TRUE(app.exitRequested());
}

TEST_F(ApplicationTest, FinishSavesPendingWrites) {
    stores.open("profile").set("nick", "ANNA");
    app.finish();
    std::ifstream in(files.fileOf("profile"));
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("ANNA"), std::string::npos);
}

}  // namespace
}  // namespace lx::sdl
