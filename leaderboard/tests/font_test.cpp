// The panel with the game's own font, for what the headless metrics cannot show: how the
// font's shaping stacks marks on a letter, and how wide its widest letters really are.

#include <SDL_ttf.h>

#include <cmath>

#include "leaderboard/entry.h"
#include "leaderboard/tests/panel_fixture.h"
#include "platform/sdl/fonts.h"

namespace lx::testing {
namespace {

// The build's fonts, read once for all the tests.
sdl::FontSet& fonts() {
    static std::unique_ptr<sdl::FontSet> set = [] {
        std::string error;
        auto loaded = sdl::FontSet::load(sdl::FontSet::defaultFolder(), &error);
        if (!loaded) ADD_FAILURE() << error;
        return loaded;
    }();
    return *set;
}

const TextMetrics& realMetrics() {
    static sdl::TtfTextMetrics metrics(fonts());
    return metrics;
}

class RealFontPanelTest : public PanelTest {
protected:
    RealFontPanelTest() : PanelTest(&realMetrics()) {}

    // The height of the field's text as the font rasterises it at `pixelsPerUnit`.
    static float rasterHeight(const TextField& t, float pixelsPerUnit) {
        TTF_Font* f = fonts().font(t.font, static_cast<int>(std::lround(t.size * pixelsPerUnit)));
        int w = 0, h = 0;
        if (!f || TTF_SizeUTF8(f, t.text().c_str(), &w, &h) != 0) ADD_FAILURE() << TTF_GetError();
        return static_cast<float>(h);
    }
};

TEST_F(RealFontPanelTest, HostileRowsStayWithinTheirRows) {
    openResults();
    d.http().answer(0, ScriptedHttp::ok(hostileAnswer()));
    d.step();
    // Drawn as the gallery draws it: two pixels a stage unit, the panel at its shown scale.
    const float k = 2 * panelScale;
    Node* holder = node(R("mcList/holder"));
    ASSERT_GE(holder->children().size(), static_cast<std::size_t>(LeaderboardPanel::visibleRows));
    for (int i = 0; i < LeaderboardPanel::visibleRows; ++i) {
        Node& row = *holder->children()[i];
        auto* nick = dynamic_cast<TextField*>(row.child("tf_nick"));
        SCOPED_TRACE(nick->text());
        // A raster taller than the line pushes the text down: it must still end in its row.
        EXPECT_LE(nick->y * k + rasterHeight(*nick, k), leaderboard::entryHeight * k);
        Rect nickBox = nick->worldBounds(), scoreBox = row.child("tf_score")->worldBounds();
        EXPECT_LT(nickBox.x + nickBox.w, scoreBox.x);
    }
}

TEST_F(RealFontPanelTest, ThirtyOfTheWidestLettersFitTheNameField) {
    host.nick = std::string(30, 'W');
    openSubmit(10);
    Rect box = node(S("nameBox"))->worldBounds();
    Rect text = node(S("tf_name"))->worldBounds();
    Rect caret = node(S("mcCaret"))->worldBounds();
    EXPECT_GE(text.x, box.x);
    EXPECT_GE(caret.x, text.x + text.w);
    EXPECT_LE(caret.x + caret.w, box.x + box.w);
}

}  // namespace
}  // namespace lx::testing
