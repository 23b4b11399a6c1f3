#include "platform/url_vars.h"

#include <gtest/gtest.h>

#include "platform/http.h"

namespace lx {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct DecodeCase {
    std::string body;
    std::optional<Pairs> want;  // nothing: not URL-encoded variables
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, Decodes) {
    auto got = UrlVars::decode(GetParam().body);
    ASSERT_EQ(got.has_value(), GetParam().want.has_value()) << "body: " << GetParam().body;
    if (got) {
        EXPECT_EQ(got->items(), *GetParam().want) << "body: " << GetParam().body;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, DecodeTest,
    ::testing::Values(DecodeCase{"a=1&b=two+words", Pairs{{"a", "1"}, {"b", "two words"}}},
                      DecodeCase{"nick=Zo%C3%AB&score=%2B12%26", Pairs{{"nick", "Zoë"}, {"score", "+12&"}}},
                      DecodeCase{"?image=x.png&link=http%3A%2F%2Fa.b%2F%3Fq%3D1",
                                 Pairs{{"image", "x.png"}, {"link", "http://a.b/?q=1"}}},
                      DecodeCase{"&&a=1&&", Pairs{{"a", "1"}}}, DecodeCase{"", Pairs{}},
                      DecodeCase{"?", Pairs{}}, DecodeCase{"flag", Pairs{{"flag", ""}}},
                      DecodeCase{"a=", Pairs{{"a", ""}}}, DecodeCase{"a=1=2", Pairs{{"a", "1=2"}}},
                      DecodeCase{"a=1&a=2", Pairs{{"a", "1"}, {"a", "2"}}},
                      DecodeCase{"a=1\r\n", Pairs{{"a", "1"}}}, DecodeCase{"a=x%0Ay", Pairs{{"a", "x\ny"}}},
                      DecodeCase{"%61=b", Pairs{{"a", "b"}}},
                      // Not URL-encoded variables.
                      DecodeCase{"=1", std::nullopt}, DecodeCase{"a=1&=2", std::nullopt},
                      DecodeCase{"a=%4", std::nullopt}, DecodeCase{"a=%", std::nullopt},
                      DecodeCase{"a=%zz", std::nullopt}, DecodeCase{"a=%4g", std::nullopt},
                      DecodeCase{"a=1\x01", std::nullopt}, DecodeCase{"a=%00", std::nullopt},
                      DecodeCase{"a=%7F", std::nullopt}, DecodeCase{"a=\xff", std::nullopt},
                      DecodeCase{"a=%FF", std::nullopt}, DecodeCase{"a=%C3", std::nullopt},
                      DecodeCase{"a=%C0%AF", std::nullopt}, DecodeCase{"a=%ED%A0%80", std::nullopt},
                      DecodeCase{"<html><body>Error 500</body></html>\x01", std::nullopt},
                      DecodeCase{"%=1", std::nullopt}));

TEST(UrlVarsTest, EncodeEscapesAllButTheUnreservedAndRoundTrips) {
    UrlVars v{{"nick", "Zoë B"}, {"score", "10&x=1"}, {"safe", "A-z_0.9~"}, {"empty", ""}};
    EXPECT_EQ(v.encode(), "nick=Zo%C3%AB%20B&score=10%26x%3D1&safe=A-z_0.9~&empty=");
    auto back = UrlVars::decode(v.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items(), v.items());
    EXPECT_EQ(UrlVars{}.encode(), "");
    EXPECT_EQ(percentEncode("a+b/c"), "a%2Bb%2Fc");
    EXPECT_EQ(percentDecode("a+b%2b"), "a b+");
}

TEST(UrlVarsTest, LookupsTakeTheFirstAndFallBack) {
    auto v = UrlVars::decode("rank=3&rank=4");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->get("rank"), "3");
    EXPECT_EQ(v->get("nick", "GUEST"), "GUEST");
    EXPECT_TRUE(v->has("rank"));
    EXPECT_FALSE(v->has("Rank"));
    EXPECT_EQ(v->find("none"), nullptr);
}

TEST(UrlVarsTest, AResultsBodyReadsAsVariablesOnlyWhenItIsThem) {
    HttpResult r;
    r.body = "image=a.png&link=x";
    ASSERT_TRUE(r.vars());
    EXPECT_EQ(r.vars()->get("link"), "x");
    r.body = std::string(1 << 20, 'a') + "=%";
    EXPECT_FALSE(r.vars());
}

}  // namespace
}  // namespace lx
