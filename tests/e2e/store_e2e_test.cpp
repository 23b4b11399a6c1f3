// The real game and the player's data: a second copy on the same profile says so and
// writes nothing; and the game killed with SIGKILL at random moments while a scripted
// player clicks through it keeps every store whole and every total and best it had
// saved. LEXIMBA_E2E_KILLS sets the number of kills (ten by default) and
// LEXIMBA_E2E_KILL_SECONDS the longest life of the game before one (six by default); the
// long campaign script asks for hundreds of longer lives.

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

#include "tests/e2e/game_window.h"
#include "topic_frame/catalogue.h"

namespace lx::e2e {
namespace {

// The stores as the next start reads them: each file, and over them the stores of a
// commit still in its journal. Empty (and a failure) when a file does not parse.
std::map<std::string, json> storesOnDisk(const fs::path& folder) {
    std::map<std::string, json> stores;
    if (!fs::is_directory(folder)) return stores;
    for (auto& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".json") continue;
        json doc = readJson(e.path());
        EXPECT_TRUE(doc.is_object()) << e.path() << " does not parse";
        stores[e.path().stem().string()] = doc;
    }
    if (fs::exists(folder / "stores.journal")) {
        json journal = readJson(folder / "stores.journal");
        EXPECT_TRUE(journal.is_object() && journal["stores"].is_object()) << "the journal does not parse";
        for (auto& [name, content] : journal["stores"].items())
            stores[name] = json::parse(content.get<std::string>(), nullptr, false);
    }
    return stores;
}

std::int64_t points(const json& store, const char* key) {
    return store.is_object() && store.contains(key) && store[key].is_number_integer()
               ? store[key].get<std::int64_t>()
               : 0;
}

TEST_F(GameWindow, ASecondCopyOnTheSameProfileSaysSoAndWritesNothing) {
    std::string window = launch();
    ASSERT_FALSE(window.empty());
    fs::path folder = profileFile().parent_path();
    // Every write replaces its file by a rename: a file written again is a new file.
    auto files = [&] {
        std::map<std::string, ino_t> out;
        for (auto& e : fs::directory_iterator(folder)) {
            struct stat st {};
            if (::stat(e.path().c_str(), &st) == 0) out[e.path().filename().string()] = st.st_ino;
        }
        return out;
    };
    auto before = files();
    auto vars = env();
    vars.erase("XDG_DATA_HOME");
    Process second({LEXIMBA_BINARY}, vars, (home / "second.log").string());
    auto windows = [&] {
        std::istringstream ids(xdo({"search", "--name", "Leximba"}).out);
        std::vector<std::string> out;
        for (std::string id; ids >> id;) out.push_back(id);
        return out;
    };
    ASSERT_TRUE(waitFor([&] { return windows().size() == 2; }, 20s)) << "the second copy showed no window";
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(second.wait(0ms)) << "it waits for the player to read its notice";
    // Its window is the one that is not the first's; Escape (the back key) leaves it.
    std::string other;
    for (const std::string& id : windows())
        if (id != window) other = id;
    ASSERT_FALSE(other.empty());
    xdo({"windowfocus", "--sync", other});
    xdo({"key", "--window", other, "Escape"});
    auto code = second.wait(10s);
    ASSERT_TRUE(code) << "the second copy did not leave";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(game->wait(0ms)) << "the first copy plays on";
}

TEST_F(GameWindow, KilledAtRandomMomentsItKeepsEveryStoreWholeAndEverythingItSaved) {
    auto setting = [](const char* name, int fallback) {
        const char* v = std::getenv(name);
        return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
    };
    const int kills = setting("LEXIMBA_E2E_KILLS", 10);
    const int longestMs = 1000 * setting("LEXIMBA_E2E_KILL_SECONDS", 6);
    std::mt19937 random(20);
    fs::path folder = profileFile().parent_path();
    std::map<std::string, std::int64_t> highest;
    int rounds = 0;
    auto vars = env();
    vars.erase("XDG_DATA_HOME");
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        game = std::make_unique<Process>(std::vector<std::string>{LEXIMBA_BINARY}, vars,
                                         (home / "game.log").string());
        Output found = xdo({"search", "--sync", "--name", "Leximba"});
        ASSERT_EQ(found.code, 0) << found.out;
        std::string window = found.out.substr(0, found.out.find('\n'));
        // The scripted player: clicks all over the stage, twenty a second, as long as the
        // game lives; the kill comes at a random moment of the intro, the menu or a round.
        std::vector<std::string> clicks{"xdotool"};
        const int lifeMs = std::uniform_int_distribution<int>(100, longestMs)(random);
        for (int c = 0; c < lifeMs / 50 + 20; ++c) {
            std::uniform_real_distribution<float> x(0, 390), y(0, 667);
            for (std::string a :
                 {std::string("mousemove"), std::string("--window"), window, std::to_string(px(x(random))),
                  std::to_string(py(y(random))), std::string("click"), std::string("1"), std::string("sleep"),
                  std::string("0.05")})
                clicks.push_back(a);
        }
        Process player(clicks, {{"DISPLAY", display}});
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs));
        ::kill(game->pid(), SIGKILL);
        game->wait(5s);
        player.kill();

        auto stores = storesOnDisk(folder);
        // Keys that only grow, per store: the profile's overall and total last sent, each
        // topic's total (a word-pair topic keeps it as "score"), total last sent and bests.
        auto rising = [&](const std::string& name, const std::vector<std::string>& keys) {
            for (const std::string& key : keys) {
                std::int64_t& high = highest[name + "/" + key];
                EXPECT_GE(points(stores[name], key.c_str()), high) << name << "/" << key << " went down";
                high = std::max(high, points(stores[name], key.c_str()));
            }
        };
        const std::int64_t overall = points(stores["leximbaSssss"], "score");
        if (overall > highest["leximbaSssss/score"]) ++rounds;
        rising("leximbaSssss", {"score", "best"});
        std::int64_t totals = 0;
        for (const TopicInfo& t : catalogue()) {
            const std::string name(t.storeName);
            const char* total = t.family == Family::WordPair ? "score" : "total";
            rising(name, {total, "best", "g1", "g2", "g3", "g4", "g5", "g6"});
            totals += points(stores[name], total);
        }
        EXPECT_EQ(points(stores["leximbaSssss"], "score"), totals) << "the overall is what the topics hold";
        if (HasFailure()) return;
    }
    std::printf("kill test: %d kills, %d saved rounds with points seen\n", kills, rounds);
}

}  // namespace
}  // namespace lx::e2e
