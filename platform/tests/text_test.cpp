#include <gtest/gtest.h>

#include "platform/node.h"
#include "platform/text_metrics.h"

namespace lx {
namespace {

// With the fixed metrics every character of size 10 is 6 units wide, a line 12 high.
class TextTest : public ::testing::Test {
protected:
    FixedTextMetrics metrics{0.6f};
    TextField tf{metrics, "tf"};
    void SetUp() override { tf.size = 10; }
    std::vector<std::string> lineTexts() const {
        std::vector<std::string> out;
        for (auto& l : tf.lines()) {
            std::string t;
            for (auto& s : l.spans) t += s.text;
            out.push_back(t);
        }
        return out;
    }
};

TEST_F(TextTest, SizesItselfToItsTextAroundItsAnchor) {
    struct Case {
        Align align;
        float left;
    };
    for (Case c : {Case{Align::Left, 0}, Case{Align::Centre, -12}, Case{Align::Right, -24}}) {
        tf.align = c.align;
        tf.setText("ABCD");
        Rect b = tf.contentBounds();
        EXPECT_FLOAT_EQ(b.x, c.left);
        EXPECT_FLOAT_EQ(b.w, 24);
        EXPECT_FLOAT_EQ(b.h, 12);
        EXPECT_FLOAT_EQ(tf.textWidth(), 24);
        EXPECT_FLOAT_EQ(tf.width(), 24);
    }
    tf.setText("ABCDEFGH");  // the width follows the text
    EXPECT_FLOAT_EQ(tf.width(), 48);
    tf.scaleX = 2;
    EXPECT_FLOAT_EQ(tf.width(), 96);
    tf.size = 20;  // and the size, without a new text
    EXPECT_FLOAT_EQ(tf.textWidth(), 96);
    tf.setText("");
    EXPECT_FLOAT_EQ(tf.width(), 0);
    EXPECT_TRUE(tf.lines().empty());
}

TEST_F(TextTest, CountsCharactersNotBytes) {
    tf.setText("ÉTÉ");
    EXPECT_FLOAT_EQ(tf.textWidth(), 18);
}

TEST_F(TextTest, BoxWidthAlignsEachLineInTheBox) {
    tf.boxWidth = 100;
    tf.setText("AB\nABCD");
    ASSERT_EQ(tf.lines().size(), 2u);
    EXPECT_FLOAT_EQ(tf.contentBounds().w, 100);
    EXPECT_FLOAT_EQ(tf.textWidth(), 24);
    tf.align = Align::Centre;
    EXPECT_FLOAT_EQ(tf.lineX(0), 44);
    EXPECT_FLOAT_EQ(tf.lineX(1), 38);
    tf.align = Align::Right;
    EXPECT_FLOAT_EQ(tf.lineX(0), 88);
    EXPECT_FLOAT_EQ(tf.lineY(1), 12 * 1.15f);
    EXPECT_FLOAT_EQ(tf.textHeight(), 12 + 12 * 1.15f);
}

TEST_F(TextTest, CentredLinesCentreOnWhatShowsNotOnTheirSpaces) {
    tf.align = Align::Centre;
    tf.boxWidth = 100;
    tf.setText("  AB\nAB  ");  // the ink of each line is 12 wide
    // The first line's ink starts after the two spaces.
    EXPECT_FLOAT_EQ(tf.lineX(0), 50 - 18);
    EXPECT_FLOAT_EQ(tf.lineX(1), 50 - 6);
    tf.boxWidth = 0;
    EXPECT_FLOAT_EQ(tf.lineX(0), -18);
    EXPECT_FLOAT_EQ(tf.lineX(1), -6);
}

TEST_F(TextTest, WrapBreaksAtSpacesToFitTheBox) {
    tf.boxWidth = 35;  // "AA BB" is 30 wide
    tf.wrap = true;
    tf.setText("AA BB CC DDDDDDDD E");
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{"AA BB ", "CC ", "DDDDDDDD ", "E"}));
    EXPECT_FLOAT_EQ(tf.lines()[0].width, 30);  // the trailing space does not count
    EXPECT_FLOAT_EQ(tf.lines()[2].width, 48);  // a word longer than the box keeps its own line
    tf.wrap = false;
    EXPECT_EQ(lineTexts(), (std::vector<std::string>{"AA BB CC DDDDDDDD E"}));
}

TEST_F(TextTest, RichSpansKeepTheirColoursAndPlaces) {
    const Colour white = Colour::rgb(0xffffff), red = Colour::rgb(0xff0000);
    tf.colour = white;
    tf.setSpans({{"THE ", white}, {"CAT", red}, {" SAT", white}});
    EXPECT_EQ(tf.text(), "THE CAT SAT");
    ASSERT_EQ(tf.lines().size(), 1u);
    const TextLine& l = tf.lines()[0];
    ASSERT_EQ(l.spans.size(), 3u);
    EXPECT_EQ(l.spans[1].text, "CAT");
    EXPECT_EQ(l.spans[1].colour, red);
    EXPECT_FLOAT_EQ(l.spanX[1], 24);
    EXPECT_FLOAT_EQ(l.spanX[2], 42);
    EXPECT_FLOAT_EQ(tf.textWidth(), 66);

    tf.boxWidth = 40;
    tf.wrap = true;
    std::vector<std::pair<std::string, Colour>> pieces;
    for (auto& line : tf.lines())
        for (auto& s : line.spans) pieces.emplace_back(s.text, s.colour);
    EXPECT_EQ(pieces, (std::vector<std::pair<std::string, Colour>>{
                          {"THE ", white}, {"CAT", red}, {" ", white}, {"SAT", white}}));
}

TEST_F(TextTest, PlainTextTakesTheFieldsColourEvenWhenItChangesLater) {
    tf.setText("HI");
    tf.colour = Colour::rgb(0x00ff00);
    ASSERT_EQ(tf.lines().size(), 1u);
    EXPECT_EQ(tf.lines()[0].spans[0].colour, Colour::rgb(0x00ff00));
}

TEST_F(TextTest, TypingKeepsOnlyAllowedCharactersUpToTheLimit) {
    int changes = 0;
    tf.onChange = [&] { ++changes; };
    tf.typeText("AB");
    EXPECT_EQ(tf.text(), "");  // not editable
    tf.editable = true;
    tf.restrictTo = "ABCÉ ";
    tf.maxChars = 5;
    tf.typeText("AxB\nz");
    EXPECT_EQ(tf.text(), "AB");
    tf.typeText("1");
    EXPECT_EQ(changes, 1);  // nothing allowed: no change
    tf.typeText("É CCC");
    EXPECT_EQ(tf.text(), "ABÉ C");
    tf.backspace();
    tf.backspace();
    tf.backspace();
    EXPECT_EQ(tf.text(), "AB");  // the two-byte letter goes as one
    tf.restrictTo.clear();
    tf.typeText("\x01q");
    EXPECT_EQ(tf.text(), "ABq");  // control characters never
    tf.setText("");
    tf.backspace();
    EXPECT_EQ(tf.text(), "");
}

TEST(Utf8Test, DecodeEncodeAndUpperCase) {
    EXPECT_EQ(decodeUtf8("aé€😀"), U"aé€😀");
    EXPECT_EQ(encodeUtf8(U"aé€😀"), "aé€😀");
    EXPECT_EQ(decodeUtf8("a\xff"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(decodeUtf8("\xc3"), U"\uFFFD");  // cut short
    EXPECT_EQ(upperCase("the café ÿ"), "THE CAFÉ Ÿ");
    EXPECT_EQ(upperCase("÷"), "÷");
}

}  // namespace
}  // namespace lx
