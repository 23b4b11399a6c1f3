// The wire form of the two requests and the reading of list answers.

#include <gtest/gtest.h>

#include "leaderboard/protocol.h"

namespace lx::leaderboard {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

TEST(Requests, SendGoesToSubmitAirWithItsVariablesInOrder) {
    EXPECT_EQ(submitUrl("http://lb.test/base/"), "http://lb.test/base/submitAir.php");
    EXPECT_EQ(submitForm("Zoe7", 1285, 304, 100).items(),
              (Items{{"nickname", "Zoe7"}, {"score", "1285"}, {"gameid", "304"}, {"gameMode", "100"}}));
    EXPECT_EQ(submitForm("Ann", 40, 293, 3).encode(), "nickname=Ann&score=40&gameid=293&gameMode=3");
    // A mode that is not set goes unsent.
    EXPECT_EQ(submitForm("Ann", 0, 293, 0).items(),
              (Items{{"nickname", "Ann"}, {"score", "0"}, {"gameid", "293"}}));
}

TEST(Requests, ListAddressEndsAfterTheModeOrWithTheDay) {
    const std::pair<Period, const char*> cases[] = {
        {Period::AllTime, "http://lb.test/loadAir.php?gameid=293&mod=3"},
        {Period::Today, "http://lb.test/loadAir.php?gameid=293&mod=3&datum=1"},
        {Period::Yesterday, "http://lb.test/loadAir.php?gameid=293&mod=3&datum=2"},
    };
    for (auto [period, url] : cases) EXPECT_EQ(listUrl("http://lb.test/", 293, 3, period), url);
    EXPECT_EQ(listUrl("http://lb.test/", 304, 100, Period::AllTime),
              "http://lb.test/loadAir.php?gameid=304&mod=100");
}

std::string rowsText(const std::optional<std::vector<Row>>& rows) {
    if (!rows) return "failed";
    std::string out;
    for (auto& r : *rows) out += (out.empty() ? "" : "|") + r.nick + ":" + r.score;
    return out;
}

TEST(ParseList, AnswersAsRowsOrAsAFailedRead) {
    struct Case {
        const char* what;
        std::string body;
        const char* rows;
    };
    const Case cases[] = {
        {"two rows in index order", "cant=2&nick1=bo&score1=5&nick0=ann&score0=10", "ann:10|bo:5"},
        {"cant 0", "cant=0&nick0=ann&score0=10", ""},
        {"no cant at all", "nick0=ann&score0=10", ""},
        {"an empty body", "", ""},
        {"a trailing line break", "cant=1&nick0=ann&score0=3\r\n", "ann:3"},
        {"percent escapes and '+'", "cant=2&nick0=Mary+Ann&score0=1&nick1=%C3%89MILE%21&score1=%32",
         "Mary Ann:1|ÉMILE!:2"},
        {"rows below cant missing a field are skipped",
         "cant=4&nick0=a&score0=1&score1=2&nick2=c&nick3=d&score3=4", "a:1|d:4"},
        {"rows past cant are not read", "cant=1&nick0=a&score0=1&nick1=b&score1=2", "a:1"},
        {"a repeated name counts once, the first", "cant=1&nick0=a&score0=1&nick0=b&cant=5", "a:1"},
        {"a negative cant", "cant=-3&nick0=a&score0=1", ""},
        {"leading zeros", "cant=0001&nick0=a&score0=1", "a:1"},
        {"not URL-encoded variables", "<html><body>502 Bad Gateway</body></html>", "failed"},
        {"plain text", "Service Unavailable", "failed"},
        {"a word without '='", "error", "failed"},
        {"a piece without '=' among variables", "cant=1&nick0=a&score0=1&oops", "failed"},
        {"an empty name", "cant=1&=x&nick0=a&score0=1", "failed"},
        {"a leading '?' and empty pieces", "?&cant=1&&nick0=a&score0=1&", "a:1"},
        {"a bad escape", "cant=1&nick0=%G1&score0=1", "failed"},
        {"a cant that is not a number", "cant=two&nick0=a&score0=1", "failed"},
        {"a cant with a fraction", "cant=1.5&nick0=a&score0=1", "failed"},
        {"bytes that are not UTF-8", "cant=1&nick0=%FF&score0=1", "failed"},
    };
    for (const Case& c : cases) EXPECT_EQ(rowsText(parseList(c.body)), c.rows) << c.what;
}

TEST(ParseList, AHugeCantIsCappedAndCostsNothingForAbsentRows) {
    std::string body = "cant=99999999999999999999999999&nick0=a&score0=1";
    body += "&nick" + std::to_string(maxRows) + "=past&score" + std::to_string(maxRows) + "=9";
    EXPECT_EQ(rowsText(parseList(body)), "a:1") << "only the indexes below the cap are read";

    UrlVars full;
    full.add("cant", "1000000");
    for (int i = 0; i < maxRows + 50; ++i) {
        full.add("nick" + std::to_string(i), "n" + std::to_string(i));
        full.add("score" + std::to_string(i), std::to_string(i));
    }
    auto rows = parseList(full.encode());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), static_cast<std::size_t>(maxRows));
    EXPECT_EQ(rows->back().nick, "n" + std::to_string(maxRows - 1));
}

TEST(ParseList, AnAnswerNearAMegabyteIsRead) {
    // Many variables and a full list: every row is found without rescanning the answer.
    UrlVars vars;
    vars.add("cant", std::to_string(maxRows));
    std::string filler(200, 'x');
    for (int i = 0; i < 4000; ++i) vars.add("pad" + std::to_string(i), filler);
    for (int i = 0; i < maxRows; ++i) {
        vars.add("nick" + std::to_string(i), "p" + std::to_string(i));
        vars.add("score" + std::to_string(i), "1");
    }
    auto rows = parseList(vars.encode());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), static_cast<std::size_t>(maxRows));
}

}  // namespace
}  // namespace lx::leaderboard
