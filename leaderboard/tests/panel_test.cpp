// The leaderboard panel driven as a player does, over a shell that writes down what it
// is asked to do.

#include <cmath>

#include "leaderboard/entry.h"
#include "leaderboard/row_text.h"
#include "leaderboard/tests/panel_fixture.h"

namespace lx::testing {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;
using Calls = std::vector<std::string>;

// ---- the nickname ----

TEST_F(PanelTest, KeysAppendTheirCharactersAndBackErases) {
    host.nick = "";
    openSubmit(10);
    const std::string layout = "QWERTYUIOPASDFGHJKLMNBVCXZ";
    std::string expected;
    for (int k = 2; k <= 27; ++k) {
        EXPECT_EQ(d.text(S("btn" + std::to_string(k) + "/key")), layout.substr(k - 2, 1)) << "btn" << k;
        d.tap(S("btn" + std::to_string(k)));
        expected += layout[k - 2];
    }
    EXPECT_EQ(name(), expected);
    d.tap(S("btn1"));
    EXPECT_EQ(name(), expected) << "the empty key appends nothing";
    d.tap(S("btnBack"));
    d.tap(S("btnBack"));
    EXPECT_EQ(name(), expected.substr(0, expected.size() - 2));

    host.nick = "Q";
    openSubmit(10);
    d.tap(S("btnBack"));
    d.tap(S("btnBack"));
    EXPECT_EQ(name(), "") << "erasing an empty name does nothing";
}

TEST_F(PanelTest, TheNameStartsAsTheShellsNickAndTakesOnlyLettersAndDigitsFromTheDevice) {
    host.nick = "Zoe";
    openSubmit(10);
    EXPECT_EQ(name(), "Zoe");
    EXPECT_EQ(d.stage().focus(), node(S("tf_name"))) << "the device's keyboard types into the name at once";
    d.type("x-9 Y_!é");
    EXPECT_EQ(name(), "Zoex9Y");
    d.backspace();
    EXPECT_EQ(name(), "Zoex9");
}

TEST_F(PanelTest, AThirtyCharacterNameStaysInItsFieldWithTheCaretAfterIt) {
    // Every letter a whole em wide: wider than the widest letter of the game's font.
    metrics.advance = 1;
    host.nick = "";
    openSubmit(10);
    Rect box = node(S("nameBox"))->worldBounds();
    auto inside = [&](const std::string& how) {
        SCOPED_TRACE(how + ", " + std::to_string(name().size()) + " letters");
        Rect text = node(S("tf_name"))->worldBounds();
        Rect caret = node(S("mcCaret"))->worldBounds();
        EXPECT_GE(text.x, box.x);
        EXPECT_GE(caret.x, text.x + text.w) << "the caret stands after the text";
        EXPECT_LE(caret.x + caret.w, box.x + box.w);
        for (Rect r : {text, caret}) {
            EXPECT_GE(r.y, box.y);
            EXPECT_LE(r.y + r.h, box.y + box.h);
        }
    };
    for (int i = 0; i < 30; ++i) {
        d.tap(S("btn3"));  // W
        inside("typed on the keys");
    }
    d.tap(S("btn3"));
    EXPECT_EQ(name(), std::string(30, 'W')) << "the field holds 30";
    for (int i = 0; i < 30; ++i) d.tap(S("btnBack"));
    d.type(std::string(31, 'M'));
    EXPECT_EQ(name(), std::string(30, 'M'));
    inside("typed on the device");
    d.backspace();
    inside("one erased");
}

// ---- sending ----

TEST_F(PanelTest, ATotalGoesToTheOverallBoardAndIsStoredAsBestBeforeAnyAnswer) {
    host.consent = true;
    openSubmit(1285);
    d.tap(S("btnSubmit"));
    ASSERT_EQ(d.http().count(), 1u);
    const auto& post = d.http().request(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, "http://lb.test/submitAir.php");
    EXPECT_EQ(post.form.items(),
              (Items{{"nickname", "ZOE"}, {"score", "1285"}, {"gameid", "304"}, {"gameMode", "100"}}));
    EXPECT_FALSE(shown(S("btnSubmit"))) << "hidden at once, before any answer";
    EXPECT_EQ(host.calls,
              (Calls{"setPlayerNick ZOE", "saveNick ZOE", "saveConsent 1", "saveLastTotal 1285"}));

    // Success: the results screen reads the board just sent to.
    d.http().answer(0, ScriptedHttp::ok(""));
    d.step();
    EXPECT_EQ(panel->screen(), "results");
    ASSERT_EQ(d.http().count(), 2u);
    EXPECT_EQ(d.http().request(1).method, "GET");
    EXPECT_EQ(d.http().request(1).url, "http://lb.test/loadAir.php?gameid=304&mod=100");
    EXPECT_EQ(d.stage().focus(), nullptr) << "the device keyboard goes with the name field";
}

TEST_F(PanelTest, WhatASendMeansForTheShellStandsWhenItFails) {
    struct Case {
        int game, mode;
        Calls after;  // the calls after the nick and the consent
        Items form;
    };
    const Case cases[] = {
        {304,
         100,
         {"saveLastTotal 40"},
         {{"nickname", "ZOE"}, {"score", "40"}, {"gameid", "304"}, {"gameMode", "100"}}},
        {293,
         100,
         {"saveLastTotal 40"},
         {{"nickname", "ZOE"}, {"score", "40"}, {"gameid", "293"}, {"gameMode", "100"}}},
        {293,
         3,
         {"disableSubmit"},
         {{"nickname", "ZOE"}, {"score", "40"}, {"gameid", "293"}, {"gameMode", "3"}}},
        {237,
         5,
         {"disableSubmit"},
         {{"nickname", "ZOE"}, {"score", "40"}, {"gameid", "237"}, {"gameMode", "5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.game) + "/" + std::to_string(c.mode));
        host.game = c.game;
        host.mode = c.mode;
        host.calls.clear();
        std::size_t before = d.http().count();
        openSubmit(40);
        d.tap(S("btnSubmit"));
        ASSERT_EQ(d.http().count(), before + 1);
        EXPECT_EQ(d.http().request(before).form.items(), c.form);
        d.http().answer(before, ScriptedHttp::failure());
        d.step();
        Calls expected{"setPlayerNick ZOE", "saveNick ZOE", "saveConsent 1"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(host.calls, expected);
        EXPECT_EQ(panel->screen(), "submit");
        EXPECT_EQ(d.text(S("tf_info")), "CONNECTION FAILED");
        EXPECT_FALSE(shown(S("btnSubmit"))) << "no second send from this panel";
        EXPECT_EQ(d.pressable(S("btnClose2")), "");
    }
}

TEST_F(PanelTest, ASendShowsItIsUnderWayAndItsKeysStayStillUntilItEnds) {
    for (bool succeeds : {false, true}) {
        SCOPED_TRACE(succeeds ? "the send gets through" : "the send fails");
        host.consent = true;
        openSubmit(120);
        EXPECT_FALSE(shown(S("mcSending")));
        const std::size_t sent = d.http().count();
        d.tap(S("btnSubmit"));
        ASSERT_EQ(d.http().count(), sent + 1);

        EXPECT_TRUE(shown(S("mcSending")));
        EXPECT_EQ(d.text(S("mcSending/tf_sending")), "SENDING\u2026");
        float turned = node(S("mcSending/spinner"))->rotation;
        d.advance(100);
        EXPECT_NE(node(S("mcSending/spinner"))->rotation, turned) << "the spinner turns";
        // The keys, the erase key and the name take no presses, the device keyboard goes.
        for (const char* still : {"btn5", "btn27", "btnBack", "tf_name"})
            EXPECT_NE(d.pressable(S(still)), "") << still;
        EXPECT_EQ(d.stage().focus(), nullptr);
        panel->writeChar("Q");
        panel->erase();
        panel->submitMe();
        EXPECT_EQ(name(), "ZOE") << "nothing changes the name being sent";
        EXPECT_EQ(d.http().count(), sent + 1) << "and nothing sends it again";
        // Closing and sharing stay at hand.
        EXPECT_EQ(d.pressable(S("btnClose2")), "");
        EXPECT_EQ(d.pressable(S("btnShare")), "");

        d.http().answer(sent, succeeds ? ScriptedHttp::ok("") : ScriptedHttp::failure());
        d.step();
        if (succeeds) {
            EXPECT_EQ(panel->screen(), "results");
        } else {
            EXPECT_FALSE(shown(S("mcSending")));
            EXPECT_EQ(d.text(S("tf_info")), "CONNECTION FAILED");
            EXPECT_FALSE(shown(S("btnSubmit")));
            d.tap(S("btn5"));  // R: the keys are live again
            EXPECT_EQ(name(), "ZOER");
            EXPECT_EQ(d.stage().focus(), node(S("tf_name")));
        }
        close();
    }
}

TEST_F(PanelTest, ALongNameIsSentAsItsFirstTwentyAndStoredWhole) {
    const std::string name25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    host.nick = name25;
    host.mode = 3;
    host.game = 293;
    openSubmit(70);
    d.tap(S("btnSubmit"));
    EXPECT_EQ(name(), name25.substr(0, 20));
    ASSERT_EQ(d.http().count(), 1u);
    EXPECT_EQ(d.http().request(0).form.get("nickname"), name25.substr(0, 20));
    EXPECT_EQ(host.calls.at(0), "setPlayerNick " + name25);
    EXPECT_EQ(host.calls.at(1), "saveNick " + name25);
    openSubmit(70);
    EXPECT_EQ(this->name(), name25) << "the next panel opens with all of it";
}

TEST_F(PanelTest, AnEmptyNameBecomesGuestAndSendsNothingUntilPressedAgain) {
    host.nick = "";
    openSubmit(70);
    d.tap(S("btnSubmit"));
    EXPECT_EQ(name(), "GUEST");
    EXPECT_EQ(d.http().count(), 0u);
    EXPECT_EQ(host.calls, (Calls{"setPlayerNick ", "saveNick "}));
    EXPECT_TRUE(shown(S("btnSubmit")));
    d.tap(S("btnSubmit"));
    ASSERT_EQ(d.http().count(), 1u);
    EXPECT_EQ(d.http().request(0).form.get("nickname"), "GUEST");
}

TEST_F(PanelTest, ConsentIsAskedUntilThePlayerAgreesOnce) {
    host.consent = false;
    openSubmit(70);
    EXPECT_FALSE(shown(S("consent")));
    d.tap(S("btnSubmit"));
    EXPECT_TRUE(shown(S("consent")));
    EXPECT_NE(d.pressable(S("btn5")), "") << "the question covers the keys";
    EXPECT_EQ(d.http().count(), 0u);

    d.tap(S("consent/btnNo"));
    EXPECT_FALSE(shown(S("consent")));
    EXPECT_EQ(d.http().count(), 0u);
    EXPECT_EQ(host.calls, (Calls{"setPlayerNick ZOE", "saveNick ZOE"})) << "no consent stored";

    d.tap(S("btnSubmit"));
    d.tap(S("consent/btnYes"));
    EXPECT_FALSE(shown(S("consent")));
    EXPECT_TRUE(host.consent);
    EXPECT_EQ(host.calls.at(4), "saveConsent 1");
    ASSERT_EQ(d.http().count(), 1u);

    openSubmit(80);
    d.tap(S("btnSubmit"));
    EXPECT_FALSE(shown(S("consent")));
    EXPECT_EQ(d.http().count(), 2u) << "sent without asking";
}

TEST_F(PanelTest, ShareTellsTheScoreAsShown) {
    openSubmit(1285);
    EXPECT_EQ(d.links().prepared(), 1) << "the share sheet is ready before the first press";
    d.tap(S("btnShare"));
    ASSERT_EQ(d.links().shares().size(), 1u);
    const auto& shared = d.links().shares()[0];
    EXPECT_EQ(shared.shortText, "Check out this nice game LEXIMBA!");
    EXPECT_FALSE(shared.picture);
    EXPECT_EQ(shared.longText,
              "I just scored 1285 points in LEXIMBA! Will you beat my score? Free download: "
              "https://store.test/leximba");
    EXPECT_EQ(panel->screen(), "submit");
}

TEST_F(PanelTest, CloseButtonsCallTheShell) {
    openSubmit(5);
    d.tap(S("btnClose2"));
    EXPECT_EQ(host.calls, (Calls{"closeLeaderboard"}));
    EXPECT_EQ(panel, nullptr);
    openResults();
    d.tap(R("btnClose"));
    EXPECT_EQ(host.calls, (Calls{"closeLeaderboard", "closeLeaderboard"}));
    EXPECT_EQ(d.node("leaderboardMain"), nullptr);
}

// ---- the lists ----

TEST_F(PanelTest, TabsAskForTheirPeriodAndShowWhichIsSelected) {
    host.game = 293;
    host.mode = 3;
    openResults();
    auto looks = [&] {
        std::string s;
        for (int i = 1; i <= 3; ++i)
            s += node(R("btn" + std::to_string(i)))->look() == LeaderboardPanel::tabSelected ? 'S' : '-';
        return s;
    };
    ASSERT_EQ(d.http().count(), 1u);
    EXPECT_EQ(d.http().request(0).url, "http://lb.test/loadAir.php?gameid=293&mod=3");
    EXPECT_EQ(looks(), "S--");
    EXPECT_TRUE(shown(R("mcLoading")));

    const std::pair<const char*, const char*> tabs[] = {
        {"btn2", "http://lb.test/loadAir.php?gameid=293&mod=3&datum=1"},
        {"btn3", "http://lb.test/loadAir.php?gameid=293&mod=3&datum=2"},
        {"btn1", "http://lb.test/loadAir.php?gameid=293&mod=3"},
    };
    const char* expectLooks[] = {"-S-", "--S", "S--"};
    for (int i = 0; i < 3; ++i) {
        d.tap(R(tabs[i].first));
        EXPECT_EQ(d.http().requests().back()->url, tabs[i].second);
        EXPECT_EQ(looks(), expectLooks[i]);
        EXPECT_TRUE(d.http().request(d.http().count() - 2).cancelled()) << "the pending request is replaced";
    }
}

TEST_F(PanelTest, TwelveRowsAreRankedStackedAndUpperCased) {
    openResults();
    UrlVars answer;
    answer.add("cant", "12");
    for (int i = 0; i < 12; ++i) {
        answer.add("nick" + std::to_string(i), i == 0 ? "zoe" : "Player" + std::to_string(i));
        answer.add("score" + std::to_string(i), std::to_string(500 - i));
    }
    d.http().answer(0, ScriptedHttp::ok(answer));
    d.step();
    EXPECT_FALSE(shown(R("mcLoading")));
    Node* holder = node(R("mcList/holder"));
    ASSERT_EQ(holder->children().size(), 12u);
    const char* ranks[] = {"01.", "02.", "03.", "04.", "05.", "06.",
                           "07.", "08.", "09.", "10.", "11.", "12."};
    float top = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        Node& row = *holder->children()[i];
        EXPECT_EQ(row.name(), "Entry");
        EXPECT_EQ(dynamic_cast<TextField*>(row.child("tf_id"))->text(), ranks[i]);
        EXPECT_EQ(dynamic_cast<TextField*>(row.child("tf_score"))->text(), std::to_string(500 - i));
        EXPECT_FLOAT_EQ(row.y, top) << "row " << i << " sits right below the ones above";
        top += row.height();
    }
    EXPECT_EQ(shownNicks().front(), "ZOE");
    EXPECT_EQ(shownNicks().back(), "PLAYER11");
    EXPECT_EQ(panel->counter(), 13);
}

TEST_F(PanelTest, TodayThenAllTimeBeforeTheFirstAnswerShowsOnlyTheAllTimeList) {
    openResults();
    d.tap(R("btn2"));
    d.tap(R("btn1"));
    ASSERT_EQ(d.http().count(), 3u);
    // Answers for all three arrive, the replaced ones first and last.
    d.http().answer(0, ScriptedHttp::ok(rows(2, "first")));
    d.http().answer(2, ScriptedHttp::ok(rows(3, "all")));
    d.http().answer(1, ScriptedHttp::ok(rows(4, "today")));
    d.step();
    EXPECT_EQ(shownNicks(), (std::vector<std::string>{"ALL1", "ALL2", "ALL3"}));
    EXPECT_EQ(node(R("btn1"))->look(), LeaderboardPanel::tabSelected);
}

TEST_F(PanelTest, AnEmptyOrFailedListAndAskingAgain) {
    struct Case {
        const char* what;
        HttpResult answer;
        bool failed;
    };
    const Case cases[] = {
        {"cant 0", ScriptedHttp::ok("cant=0"), false},
        {"no cant", ScriptedHttp::ok(""), false},
        {"no connection", ScriptedHttp::failure(), true},
        {"a server error", ScriptedHttp::failure("server error", 500), true},
        {"not URL-encoded variables", ScriptedHttp::ok("<html>maintenance</html>"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openResults();
        d.http().answer(d.http().count() - 1, c.answer);
        d.step();
        EXPECT_TRUE(shownNicks().empty());
        EXPECT_EQ(shown(R("mcLoading")), c.failed);
        EXPECT_EQ(node(R("mcLoading"))->look() == LeaderboardPanel::loadingFailed, c.failed);
        EXPECT_EQ(shown(R("mcEmpty")), !c.failed);
    }
    // After a failure, a tab asks again; the indicator keeps its failed look meanwhile.
    d.tap(R("btn3"));
    EXPECT_TRUE(shown(R("mcLoading")));
    EXPECT_EQ(node(R("mcLoading"))->look(), LeaderboardPanel::loadingFailed);
    d.http().answer(d.http().count() - 1, ScriptedHttp::ok(rows(2)));
    d.step();
    EXPECT_FALSE(shown(R("mcLoading")));
    EXPECT_EQ(shownNicks().size(), 2u);
    // And a tab press empties the list before the next one comes.
    d.tap(R("btn1"));
    EXPECT_TRUE(shownNicks().empty());
    EXPECT_EQ(panel->counter(), 1);
    EXPECT_TRUE(shown(R("mcLoading")));
}

TEST_F(PanelTest, AnswersAfterThePanelClosedChangeNothing) {
    // A list asked for, and a send under way, when the player closes.
    openResults();
    d.tap(R("btnClose"));
    host.mode = 3;
    host.game = 293;
    openSubmit(90);
    d.tap(S("btnSubmit"));
    host.calls.clear();
    d.tap(S("btnClose2"));
    ASSERT_EQ(panel, nullptr);
    EXPECT_TRUE(d.http().request(0).cancelled());
    EXPECT_TRUE(d.http().request(1).cancelled());
    d.http().answer(0, ScriptedHttp::ok(rows(3)));
    d.http().answer(1, ScriptedHttp::ok(""));
    d.advance(500);
    EXPECT_EQ(host.calls, (Calls{"closeLeaderboard"}));
    EXPECT_EQ(d.node("leaderboardMain"), nullptr);
    EXPECT_EQ(d.http().count(), 2u) << "no list was asked for by a closed panel";
}

TEST_F(PanelTest, ALongListScrollsByDraggingOrByTheWheelWithinItsEnds) {
    openResults();
    const int fit = LeaderboardPanel::visibleRows;
    const int total = fit + 5;
    const float rowH = leaderboard::entryHeight;
    d.http().answer(0, ScriptedHttp::ok(rows(total)));
    d.step();
    // The rows drawn, as the range [first, last].
    auto drawn = [&] {
        std::vector<int> out;
        Node* holder = node(R("mcList/holder"));
        for (std::size_t i = 0; i < holder->children().size(); ++i)
            if (holder->children()[i]->shownInTree()) out.push_back(static_cast<int>(i));
        return out.empty() ? std::pair{-1, -1} : std::pair{out.front(), out.back()};
    };
    // The rows that fit the window are drawn; the ones below are not.
    EXPECT_EQ(drawn(), std::pair(0, fit - 1));
    EXPECT_TRUE(shown(R("mcScrollBar")));

    d.drag(R("mcList"), 0, -1.5f * rowH);  // a row and a half up: the first row is gone, one is half in
    EXPECT_FLOAT_EQ(panel->scrollOffset(), -1.5f * rowH);
    EXPECT_EQ(drawn(), std::pair(1, fit + 1));

    d.drag(R("mcList"), 0, -1000);  // no further than the last row
    EXPECT_FLOAT_EQ(panel->scrollOffset(), -(total - fit) * rowH);
    EXPECT_EQ(drawn(), std::pair(total - fit, total - 1));

    d.drag(R("mcList"), 0, 5000);  // and back no further than the first
    EXPECT_FLOAT_EQ(panel->scrollOffset(), 0);

    // The wheel turned towards the player moves the list on, two rows a notch (a touchpad
    // turns it by parts of a notch), within the same ends.
    const std::pair<float, float> turns[] = {
        {-1, -2 * rowH}, {0.5f, -rowH}, {-1000, -(total - fit) * rowH}, {1000, 0}, {-1, -2 * rowH}};
    for (auto [notches, offset] : turns) {
        d.wheel(R("mcList"), notches);
        EXPECT_FLOAT_EQ(panel->scrollOffset(), offset) << notches << " notches";
    }
    EXPECT_EQ(drawn(), std::pair(2, fit + 1));
    d.wheel(R("btn2"), 1);  // over the tabs it leaves the list alone
    EXPECT_FLOAT_EQ(panel->scrollOffset(), -2 * rowH);

    // A list that fits does not move.
    d.tap(R("btn2"));
    d.http().answer(d.http().count() - 1, ScriptedHttp::ok(rows(4)));
    d.step();
    d.drag(R("mcList"), 0, -100);
    d.wheel(R("mcList"), -3);
    EXPECT_FLOAT_EQ(panel->scrollOffset(), 0);
    EXPECT_FALSE(shown(R("mcScrollBar")));
}

TEST_F(PanelTest, ALongNicknameNeverReachesTheScore) {
    openResults();
    UrlVars answer{{"cant", "3"},
                   {"nick0", std::string(60, 'W')},
                   {"score0", "123456789"},
                   {"nick1", "ABCDEFGHIJKLMNOPQRST"},
                   {"score1", "99999999999999999999"},
                   {"nick2", "AL"},
                   {"score2", "7"}};
    d.http().answer(0, ScriptedHttp::ok(answer));
    d.step();
    Node* holder = node(R("mcList/holder"));
    ASSERT_EQ(holder->children().size(), 3u);
    for (auto& row : holder->children()) {
        Rect nick = row->child("tf_nick")->worldBounds();
        Rect score = row->child("tf_score")->worldBounds();
        EXPECT_LT(nick.x + nick.w, score.x) << dynamic_cast<TextField*>(row->child("tf_nick"))->text();
        EXPECT_LE(score.x + score.w, row->worldBounds().x + row->worldBounds().w);
    }
    EXPECT_EQ(shownNicks().back(), "AL") << "a short name is left as it is";
}

// ---- rows a careless or hostile service sends ----

TEST_F(PanelTest, HostileRowsDrawOnOneLineOfTheirRow) {
    openResults();
    const auto names = hostileNames();
    d.http().answer(0, ScriptedHttp::ok(hostileAnswer()));
    d.step();
    Node* holder = node(R("mcList/holder"));
    ASSERT_EQ(holder->children().size(), names.size() + 1);
    for (std::size_t i = 0; i <= names.size(); ++i) {
        Node& row = *holder->children()[i];
        auto* nick = dynamic_cast<TextField*>(row.child("tf_nick"));
        auto* score = dynamic_cast<TextField*>(row.child("tf_score"));
        if (i < names.size()) {
            const HostileName& n = names[i];
            SCOPED_TRACE(n.what);
            if (n.cut) {
                EXPECT_EQ(nick->text().rfind(n.shown, 0), 0u) << nick->text();
                EXPECT_EQ(nick->text().substr(nick->text().size() - 3), "\u2026") << nick->text();
            } else {
                EXPECT_EQ(nick->text(), n.shown);
            }
        }
        for (TextField* t : {nick, score}) {
            SCOPED_TRACE(t->text());
            EXPECT_EQ(t->lines().size(), 1u) << "one line";
            EXPECT_GE(t->y, 0);
            EXPECT_LE(t->y + t->textHeight(), leaderboard::entryHeight) << "within its row";
        }
        Rect nickBox = nick->worldBounds(), scoreBox = score->worldBounds(), rowBox = row.worldBounds();
        EXPECT_LT(nickBox.x + nickBox.w, scoreBox.x);
        EXPECT_LE(scoreBox.x + scoreBox.w, rowBox.x + rowBox.w);
        EXPECT_FLOAT_EQ(row.y, static_cast<float>(i) * leaderboard::entryHeight);
    }
    EXPECT_EQ(dynamic_cast<TextField*>(holder->children()[1]->child("tf_score"))->text(), "12 34");
    auto* longScore = dynamic_cast<TextField*>(holder->children().back()->child("tf_score"));
    EXPECT_EQ(longScore->text().substr(longScore->text().size() - 3), "\u2026");
}

TEST_F(PanelTest, AThousandLongRowsMeasureOnlyTheRowsInViewAFewTimesEach) {
    openResults();
    UrlVars answer;
    answer.add("cant", "1000");
    for (int i = 0; i < 1000; ++i) {
        answer.add("nick" + std::to_string(i), std::string(900, 'w') + std::to_string(i));
        answer.add("score" + std::to_string(i), std::to_string(100000 - i));
    }
    // A row in view measures its rank and score once each, and its name: the size that
    // fits (a few tries), then halving the lengths of what a row keeps.
    const std::size_t perRow =
        2 + 4 + static_cast<std::size_t>(std::ceil(std::log2(leaderboard::maxRowChars + 2))) + 1;
    const std::size_t inView = LeaderboardPanel::visibleRows + 1;
    auto fitted = [&] {
        std::vector<int> out;
        Node* holder = node(R("mcList/holder"));
        for (std::size_t i = 0; i < holder->children().size(); ++i)
            if (dynamic_cast<leaderboard::Entry&>(*holder->children()[i]).fitted())
                out.push_back(static_cast<int>(i));
        return out;
    };

    metrics.reset();
    d.http().answer(0, ScriptedHttp::ok(answer));
    d.step();
    ASSERT_EQ(panel->entryCount(), 1000u);
    EXPECT_LE(metrics.calls, inView * perRow);
    EXPECT_LE(metrics.longest, leaderboard::maxRowChars + 1) << "no name is measured whole";
    std::vector<int> first(LeaderboardPanel::visibleRows);
    for (int i = 0; i < LeaderboardPanel::visibleRows; ++i) first[i] = i;
    EXPECT_EQ(fitted(), first) << "only the rows in view are fitted";

    // Down to the end with the wheel: the rows that come into view are fitted, none between.
    metrics.reset();
    d.wheel(R("mcList"), -1000);
    EXPECT_LE(metrics.calls, inView * perRow);
    EXPECT_EQ(fitted().size(), 2u * LeaderboardPanel::visibleRows);
    Node& last = *node(R("mcList/holder"))->children().back();
    EXPECT_EQ(dynamic_cast<TextField*>(last.child("tf_id"))->text(), "1000.");
    std::string nick = dynamic_cast<TextField*>(last.child("tf_nick"))->text();
    EXPECT_EQ(nick.substr(nick.size() - 3), "\u2026");
    EXPECT_LT(last.child("tf_nick")->worldBounds().x + last.child("tf_nick")->worldBounds().w,
              last.child("tf_score")->worldBounds().x);
}

}  // namespace
}  // namespace lx::testing
