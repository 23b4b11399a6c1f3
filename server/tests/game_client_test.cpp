// The game's own leaderboard requests and list reader against the service: the addresses and
// forms the panel builds, sent over HTTP, and the answers read the way the panel reads them.

#include <gtest/gtest.h>

#include "leaderboard/protocol.h"
#include "service_harness.h"
#include "topic_frame/catalogue.h"

namespace lx::server {
namespace {

namespace game = lx::leaderboard;
using lx::overallGame;
using lx::totalMode;

class GameClientTest : public BothStores {
protected:
    // The part of an address after the host, as the HTTP request line carries it.
    std::string target(const std::string& url) {
        std::string base = this->base();
        EXPECT_EQ(url.substr(0, base.size()), base) << url;
        return "/" + url.substr(base.size());
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(services_.back()->port()) + "/"; }

    int submit(HttpClient& client, const std::string& nick, std::int64_t score, int gameId, int mode) {
        return client
            .post(target(game::submitUrl(base())), game::submitForm(nick, score, gameId, mode).encode())
            .status;
    }
    std::vector<game::Row> read(HttpClient& client, int gameId, int mode, game::Period period) {
        Answer a = client.get(target(game::listUrl(base(), gameId, mode, period)));
        EXPECT_EQ(a.status, 200) << a.body;
        auto rows = game::parseList(a.body);
        EXPECT_TRUE(rows) << a.body;
        return rows.value_or(std::vector<game::Row>{});
    }
};

std::vector<std::pair<std::string, std::string>> plain(const std::vector<game::Row>& rows) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : rows) out.emplace_back(r.nick, r.score);
    return out;
}

using Rows = std::vector<std::pair<std::string, std::string>>;

TEST_P(GameClientTest, ThePanelsSendsAndListsRoundTrip) {
    start();
    HttpClient client(services_.back()->port());
    setClock(utc(2026, 5, 4, 23, 0));
    // The overall board from the main menu, a sentence topic's mode, a word-pair total.
    EXPECT_EQ(submit(client, "GUEST", 1200, overallGame, totalMode), 200);
    EXPECT_EQ(submit(client, "Kim2", 640, 293, 1), 200);
    EXPECT_EQ(submit(client, std::string(game::sentNickLength, 'Q'), 90, 248, totalMode), 200);
    setClock(utc(2026, 5, 5, 9, 0));
    EXPECT_EQ(submit(client, "Lee", 700, 293, 1), 200);

    EXPECT_EQ(plain(read(client, overallGame, totalMode, game::Period::AllTime)), (Rows{{"GUEST", "1200"}}));
    EXPECT_EQ(plain(read(client, 293, 1, game::Period::AllTime)), (Rows{{"Lee", "700"}, {"Kim2", "640"}}));
    EXPECT_EQ(plain(read(client, 293, 1, game::Period::Today)), (Rows{{"Lee", "700"}}));
    EXPECT_EQ(plain(read(client, 293, 1, game::Period::Yesterday)), (Rows{{"Kim2", "640"}}));
    EXPECT_EQ(plain(read(client, 248, totalMode, game::Period::Yesterday)),
              (Rows{{std::string(game::sentNickLength, 'Q'), "90"}}));
    EXPECT_TRUE(read(client, 237, 5, game::Period::Today).empty());
}

TEST_P(GameClientTest, ARefusedSendIsAFailedExchangeForThePanel) {
    start();
    HttpClient client(services_.back()->port());
    // A score no round can reach, and a board the topic does not have.
    EXPECT_EQ(submit(client, "Kim", 5000, 293, 1), 400);
    EXPECT_EQ(submit(client, "Kim", 10, 293, 2), 400);
    EXPECT_TRUE(read(client, 293, 1, game::Period::AllTime).empty());
}

BOTH_STORES(GameClientTest);

}  // namespace
}  // namespace lx::server
