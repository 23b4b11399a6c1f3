// The real game and the player's data: a second copy on the same profile says so and
// writes nothing; and the game killed with SIGKILL at random moments while a scripted
// player clicks through it keeps every store whole and every total and best it had
// saved. LEXIMBA_E2E_KILLS sets the number of kills (24 by default) and
// LEXIMBA_E2E_KILL_SECONDS the longest life of the game before one (four by default); the
// long campaign script asks for hundreds of longer lives.

#include <signal.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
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

// A stored count as the game reads it: a whole number, or one written as text.
std::int64_t points(const json& store, const char* key) {
    if (!store.is_object() || !store.contains(key)) return 0;
    const json& v = store[key];
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (!v.is_string()) return 0;
    const std::string& text = v.get_ref<const std::string&>();
    std::int64_t n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size() ? n : 0;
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
    const int kills = setting("LEXIMBA_E2E_KILLS", 24);
    const int longestMs = 1000 * setting("LEXIMBA_E2E_KILL_SECONDS", 4);
    std::mt19937 random(20);
    fs::path folder = profileFile().parent_path();
    // What the next start reads must never fall below what was saved: the keys that only
    // grow, per store (the profile's overall and total last sent; each topic's total, which
    // a word-pair topic keeps as "score", its total last sent and bests), and the overall
    // is the sum of the topics' totals. True when an overall above any seen before was read.
    std::map<std::string, std::int64_t> highest;
    auto look = [&] {
        auto stores = storesOnDisk(folder);
        auto rising = [&](const std::string& name, const std::vector<std::string>& keys) {
            for (const std::string& key : keys) {
                std::int64_t& high = highest[name + "/" + key];
                EXPECT_GE(points(stores[name], key.c_str()), high) << name << "/" << key << " went down";
                high = std::max(high, points(stores[name], key.c_str()));
            }
        };
        const bool more = points(stores["leximbaSssss"], "score") > highest["leximbaSssss/score"];
        rising("leximbaSssss", {"score", "best"});
        std::int64_t totals = 0;
        for (const TopicInfo& t : catalogue()) {
            const std::string name(t.storeName);
            const char* total = t.family == Family::WordPair ? "score" : "total";
            rising(name, {total, "best", "g1", "g2", "g3", "g4", "g5", "g6"});
            totals += points(stores[name], total);
        }
        EXPECT_EQ(points(stores["leximbaSssss"], "score"), totals) << "the overall is what the topics hold";
        return more;
    };
    // A player who has played before: every topic holds a total and bests, and the profile
    // their sum, so that every kill, one in a start-up's writes included, has saved points
    // to lose. The profile holds a total last sent written as text, and a value the game
    // repairs at start, keeping a copy of the file as it was.
    fs::create_directories(folder);
    std::int64_t seeded = 0;
    for (const TopicInfo& t : catalogue()) {
        const std::int64_t total = 100 * t.number;
        json topic{{"nick", "GUEST"}, {"best", total / 2}, {"g1", 40 + t.number}, {"g2", 7}};
        topic[t.family == Family::WordPair ? "score" : "total"] = total;
        std::ofstream(storeFile(std::string(t.storeName))) << topic.dump();
        seeded += total;
    }
    std::ofstream(profileFile())
        << json{{"nick", "GUEST"},  {"score", seeded}, {"best", std::to_string(seeded / 2)},
                {"rated", "often"}, {"update1", 1},    {"update2", 1}}
               .dump();
    look();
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
        if (look()) ++rounds;
        if (HasFailure()) return;
    }
    // The file of the store with a value repaired is kept aside as it was.
    bool copied = false;
    for (auto& e : fs::directory_iterator(folder))
        copied = copied || e.path().filename().string().starts_with("leximbaSssss.before-repair");
    EXPECT_TRUE(copied) << "no copy of the profile was kept aside";
    std::printf("kill test: %d kills, %d saved rounds with points seen\n", kills, rounds);
}

}  // namespace
}  // namespace lx::e2e
