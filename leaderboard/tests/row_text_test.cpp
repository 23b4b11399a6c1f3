// What a row shows of a text the service sent, and how a text is fitted to its column.

#include <gtest/gtest.h>

#include <cmath>

#include "leaderboard/entry.h"
#include "leaderboard/row_text.h"
#include "leaderboard/tests/counting_metrics.h"

namespace lx::leaderboard {
namespace {

using testing::CountingMetrics;

TEST(UpperCase, CoversEveryScriptTheFontDraws) {
    // Pairs of a letter and its capital: Latin with its diacritics and extensions, Greek
    // (the final sigma, the accented vowels, the polytonic letters), Cyrillic with its
    // extensions; the micro sign is mu. Unchanged: capitals, the sharp s (no single
    // capital), digits, a mark, and what the font does not draw.
    const std::u32string pairs =
        U"aA zZ éÉ ÿŸ őŐ łŁ șȘ ơƠ ǎǍ ệỆ ŋŊ ɛƐ αΑ ωΩ ςΣ άΆ ἀἈ µΜ аА яЯ ёЁ їЇ ґҐ әӘ "
        U"AA ЖЖ ßß 77 \u0301\u0301 中中 \U0001F600\U0001F600";
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 3)
        EXPECT_EQ(upperCaseOf(pairs[i]), pairs[i + 1])
            << "U+" << std::hex << static_cast<std::uint32_t>(pairs[i]);
    // Every capital the mapping gives is a capital already: no run of the table is shifted.
    for (char32_t c = 0; c < 0x20000; ++c)
        ASSERT_EQ(upperCaseOf(upperCaseOf(c)), upperCaseOf(c))
            << "U+" << std::hex << static_cast<std::uint32_t>(c);
}

TEST(RowText, IsOneLineOfWholeCharacters) {
    const std::string w64(64, 'W');
    struct Case {
        const char* what;
        std::string sent;
        bool upper;
        std::string shown;
    };
    const Case cases[] = {
        {"a name", "zoe", true, "ZOE"},
        {"mixed scripts", "ça va \u03c3\u03bf\u03c6\u03af\u03b1 \u0451\u0436\u0438\u043a", true,
         "ÇA VA \u03a3\u039f\u03a6\u038a\u0391 \u0401\u0416\u0418\u041a"},
        {"line breaks, tabs and controls", "two\nlines\r\n\tand\x01\u0085more\u2028end", true,
         "TWO LINES AND MORE END"},
        {"breaks at the ends", "\n\n  late \n", true, "LATE"},
        {"spaces of every width", "a\u00a0\u2003\u3000b", true, "A B"},
        {"invisible steering characters", "\u202eevil\u202c\u200b\ufeff", true, "EVIL"},
        {"piled-up marks: a letter keeps two", "ze\u0301\u0302\u0303\u0304\u0305ro", true,
         "ZE\u0301\u0302RO"},
        {"marks with no letter under them", "\u0301lead a \u0308b", true, "LEAD A B"},
        {"characters the font lacks stay (it draws its box)", "\u4e2d\u6587\U0001F600\u0645", true,
         "\u4e2d\u6587\U0001F600\u0645"},
        {"bytes that are not UTF-8", "a\xffz", true, "A\uFFFDZ"},
        {"a score is not upper-cased", "12\n34x", false, "12 34x"},
        {"the most a row keeps", w64, true, w64},
        {"beyond it: cut, with an ellipsis", std::string(900, 'w'), true, w64 + "\u2026"},
        {"the cut keeps a letter's marks",
         [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "e\u0301";
             return s;
         }(),
         true,
         [] {
             std::string s;
             for (int i = 0; i < 64; ++i) s += "E\u0301";
             return s + "\u2026";
         }()},
        {"nothing but breaks", "\n\r\n\t", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(rowText(c.sent, c.upper), c.shown) << c.what;
}

// A field of `text` at size 20 in the counting metrics (each character 12 wide).
struct Field {
    CountingMetrics metrics;
    TextField field{metrics, "t"};
    explicit Field(const std::string& text) {
        field.size = 20;
        field.setText(text);
    }
};

TEST(FitText, CutsAtTheLongestFittingLengthInAFewMeasurements) {
    // At the smallest size (10) a character is 6 wide: 30 characters and the ellipsis fill 186.
    for (std::size_t n : {40u, 64u, 1000u, 100000u}) {
        SCOPED_TRACE(n);
        Field f(std::string(n, 'W'));
        fitText(f.field, 186, 10);
        EXPECT_EQ(f.field.text(), std::string(30, 'W') + "\u2026");
        EXPECT_FLOAT_EQ(f.field.size, 10);
        EXPECT_LE(f.field.textWidth(), 186);
        // Shrinking, then halving the lengths: logarithmic in the text's length.
        std::size_t halvings = static_cast<std::size_t>(std::ceil(std::log2(n + 1.0)));
        EXPECT_LE(f.metrics.calls, 4 + halvings) << "measured " << f.metrics.calls << " times";
    }
}

TEST(FitText, ShrinksBeforeItCutsAndCutsOnlyBetweenWholeCharacters) {
    {
        Field f("ABCDEFGHIJ");  // 200 wide at 20
        fitText(f.field, 150, 10);
        EXPECT_EQ(f.field.text(), "ABCDEFGHIJ") << "shrunk, not cut";
        EXPECT_LE(f.field.textWidth(), 150);
        EXPECT_GT(f.field.size, 14.5f) << "no smaller than it needs";
        EXPECT_LE(f.metrics.calls, 3u);
    }
    {
        std::string marked;
        for (int i = 0; i < 40; ++i) marked += "A\u0301\u0302";
        Field f(marked);
        // The counting metrics give a mark a width of its own: a cut could fall between
        // the marks, and must not.
        fitText(f.field, 100, 10);
        std::u32string shown = decodeUtf8(f.field.text());
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown.back(), U'\u2026');
        EXPECT_EQ(shown.size() % 3, 1u) << f.field.text();
        EXPECT_EQ(shown[shown.size() - 2], U'\u0302') << "the last letter keeps both its marks";
    }
    {
        Field f("AB CDEFGHIJKLMNOP");  // a cut after "AB " leaves the space out
        fitText(f.field, 28, 10);
        EXPECT_EQ(f.field.text(), "AB\u2026");
    }
    {
        Field f("WWWW");
        fitText(f.field, 1, 10);
        EXPECT_EQ(f.field.text(), "\u2026") << "nothing fits: the ellipsis alone";
    }
}

}  // namespace
}  // namespace lx::leaderboard
