/*
 * Plays the game at random from a seed and checks the saved stores after each event. The
 * constructor launches the game on a folder; from then on event() makes one random input, starts
 * the game again if it was left, and calls check(). The folder and the highest values seen outlive
 * a launch, while the driver and the shell are replaced, so pointers into them must be fetched
 * anew afterwards. The launch seeds and the kinds of event come from one generator, rng_, so an
 * added draw changes what a seed plays.
 */
#include "tests/campaign/campaign.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/modules.h"
#include "leaderboard/leaderboard_panel.h"
#include "platform/points.h"
#include "platform/url_vars.h"
#include "topic_frame/catalogue.h"
#include "topic_frame/topic_core.h"

namespace lx::campaign {
namespace fs = std::filesystem;

namespace {

// The keys whose values only ever grow: the overall score and the total last sent, and
// each topic's total, total last sent and bests. A word-pair topic keeps its total as
// "score"; the other families as "total".
using TopicKeys = std::array<const char*, 8>;
const TopicKeys topicKeys{"total", "best", "g1", "g2", "g3", "g4", "g5", "g6"};
const TopicKeys pairTopicKeys{"score", "best", "g1", "g2", "g3", "g4", "g5", "g6"};
// Both tables have the running total at index 0, which check() relies on when it adds up the
// topics.
const TopicKeys& keysOf(const TopicInfo& t) {
    return t.family == Family::WordPair ? pairTopicKeys : topicKeys;
}
// The overall score must stay first: check() reads its highest value so far at index 0.
const std::array<const char*, 2> profileKeys{"score", "best"};

// The bytes are taken as they are; a file that cannot be opened gives an empty string, which then
// does not parse.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// The first check runs before any event, so what the folder holds at the start sets the marks that
// later values may not fall below.
Campaign::Campaign(fs::path folder, std::uint64_t seed)
    : folder_(std::move(folder)), seed_(seed), rng_(seed) {
    launch();
    check();
}

Campaign::~Campaign() = default;

void Campaign::launch() {
    // The shell belongs to the driver's root, so the pointer is cleared before the driver goes.
    // The old driver is gone before a new one opens the same folder.
    shell_ = nullptr;
    d_.reset();
    testing::Driver::Options options;
    options.storeFolder = folder_;
    // Launches get different seeds, yet the same campaign seed gives the same series of them.
    options.seed = rng_();
    d_ = std::make_unique<testing::Driver>(options);
    // Now and then the profile cannot be read in a run (a permission lost, a read error).
    if (chance(0.03)) d_->storeFaults().unreadable = {ProfileStore::storeName};
    registerModules(d_->modules(), d_->services());
    // Added after the fault is set, so that the first read of the profile can meet it.
    shell_ = &d_->root().add<Shell>(d_->services());
    shell_->setPanelFactory(leaderboardPanelFactory(d_->services()));
    shell_->start();
    // The new driver has none of the old faults, so a disk that was full has room again.
    failWritesFor_ = 0;
    ++reach_.launches;
}

void Campaign::kill() {
    // The process ends where it stands: nothing pending is flushed.
    ++reach_.kills;
    launch();
}

void Campaign::what(const char* kind, const std::string& detail) {
    last_ = std::string(kind) + (detail.empty() ? "" : " " + detail);
}

// Answers about 70% of the requests still waiting; the others stay for a later event. Half the
// answers are a list of rows, and a failure, an empty body and garbage share the other half
// equally.
void Campaign::answerRequests() {
    auto& http = d_->http();
    for (std::size_t i = 0; i < http.count(); ++i) {
        if (http.request(i).state != testing::ScriptedHttp::State::Waiting || !chance(0.7)) continue;
        HttpResult answer;
        switch (below(6)) {
            case 0:
                answer = testing::ScriptedHttp::failure();
                break;
            case 1:
                answer = testing::ScriptedHttp::ok("", static_cast<int>(200 + 100 * below(4)));
                break;
            case 2: {  // garbage of any bytes
                std::string body(static_cast<std::size_t>(below(300)), '\0');
                for (char& c : body) c = static_cast<char>(below(256));
                answer = testing::ScriptedHttp::ok(body);
                break;
            }
            default: {  // a list of rows, sometimes odd
                UrlVars v;
                std::int64_t n = below(12);
                // The count may disagree with the rows that follow: it can be -3, or 50 too many,
                // so 4 rows may be announced as 54.
                v.add("cant", chance(0.1) ? "-3" : std::to_string(n + (chance(0.1) ? 50 : 0)));
                for (std::int64_t r = 0; r < n; ++r) {
                    v.add("nick" + std::to_string(r),
                          chance(0.1) ? std::string(200, 'W') : "P" + std::to_string(r));
                    v.add("score" + std::to_string(r), chance(0.1) ? "lots" : std::to_string(below(5000)));
                }
                answer = testing::ScriptedHttp::ok(v);
                break;
            }
        }
        http.answer(i, answer);
        ++reach_.answers;
    }
}

void Campaign::randomInput() {
    Stage& stage = d_->stage();
    // Mostly on the stage, now and then in the window's bars beside it.
    auto point = [&] {
        // The wide range reaches 45 beyond the stage's edges, so x runs from -45 to 434 on a width
        // of 390. Other points lie on the stage in quarter steps, x from 0 to 389.75.
        bool bars = chance(0.05);
        float x = bars ? static_cast<float>(below(480) - 45) : static_cast<float>(below(390 * 4)) / 4;
        float y = bars ? static_cast<float>(below(760) - 45) : static_cast<float>(below(667 * 4)) / 4;
        return Point{x, y};
    };
    // How often each kind of event comes, in the order of the cases below: a player who
    // mostly taps and waits, with now and then a key, a trip to the background, an answer
    // from the network, a kill or a full disk.
    static const std::vector<double> weights{14,  34, 4, 4, 2, 18,  8,   3,   1,
                                             0.5, 2,  1, 2, 6, 0.2, 0.2, 0.4, 0.2};
    // The distribution divides by the sum of the weights, here 100.5, so they need not add up to
    // 100; a weight of 34 is about a third of the events. The index drawn is the case number, so a
    // weight and its branch must keep the same position.
    const int kind = std::discrete_distribution<int>(weights.begin(), weights.end())(rng_);
    if (kind == 0) {
        Point p = point();
        what("tap", std::to_string(p.x) + "," + std::to_string(p.y));
        stage.press(p);
        d_->advance(below(250));
        stage.release(p);
    } else if (kind == 1) {
        // A control that is shown and answers presses, where a finger reaches its middle
        // (a few tries, each one look at the screen).
        std::vector<Node*> controls;
        // Walks the tree with a stack of its own; a hidden node is dropped with everything below
        // it.
        std::vector<Node*> todo{&d_->root()};
        while (!todo.empty()) {
            Node* n = todo.back();
            todo.pop_back();
            if (!n->visible) continue;
            if (n->onPress || n->onRelease || n->onDrag) controls.push_back(n);
            for (auto& c : n->children()) todo.push_back(c.get());
        }
        for (int attempt = 0; attempt < 8 && !controls.empty(); ++attempt) {
            Node* n = controls[static_cast<std::size_t>(below(static_cast<std::int64_t>(controls.size())))];
            Rect box = n->worldBounds();
            Point middle{box.x + box.w / 2, box.y + box.h / 2};
            bool reaches = false;
            // Climbs from the node a press would hit towards the root: the control is reached if
            // it is that node or one of its ancestors. A control covered by something else is
            // passed over and another is drawn.
            for (Node* t = stage.target(middle); t && !reaches; t = t->parent()) reaches = t == n;
            if (!reaches) continue;
            what("tap control", n->path());
            stage.press(middle);
            stage.release(middle);
            // One tap is enough, and its handlers may have changed the tree that the plain
            // pointers in controls lead into.
            break;
        }
    } else if (kind == 2) {
        Point p = point();
        what("double tap", std::to_string(p.x) + "," + std::to_string(p.y));
        stage.press(p);
        stage.release(p);
        d_->advance(40 + below(160));
        stage.press(p);
        stage.release(p);
    } else if (kind == 3) {
        Point p = point();
        float dx = static_cast<float>(below(300) - 150), dy = static_cast<float>(below(300) - 150);
        what("drag", std::to_string(p.x) + "," + std::to_string(p.y) + " by " + std::to_string(dx) + "," +
                         std::to_string(dy));
        stage.press(p);
        // Six equal moves of 16 ms each: a dx of 150 goes in steps of 25, and the release comes at
        // the full distance.
        for (int i = 1; i <= 6; ++i) {
            stage.move({p.x + dx * static_cast<float>(i) / 6, p.y + dy * static_cast<float>(i) / 6});
            d_->advance(16);
        }
        stage.release({p.x + dx, p.y + dy});
    } else if (kind == 4) {
        what("wheel");
        stage.wheel(point(), static_cast<float>(below(9) - 4));
    } else if (kind == 5) {
        std::int64_t ms = below(500);
        what("wait", std::to_string(ms) + " ms");
        d_->advance(ms);
    } else if (kind == 6) {
        std::int64_t ms = 1000 + below(4000);
        what("wait", std::to_string(ms) + " ms");
        d_->advance(ms);
    } else if (kind == 7) {
        std::int64_t ms = 20'000 + below(70'000);
        what("wait", std::to_string(ms) + " ms");
        d_->advance(ms);
    } else if (kind == 8) {
        what("back key");
        d_->key(Key::Back);
    } else if (kind == 9) {
        what("menu or search key");
        d_->key(chance(0.5) ? Key::Menu : Key::Search);
    } else if (kind == 10) {
        // Among these are bytes that are not valid UTF-8, blanks alone and a long run of wide
        // letters.
        static const char* const texts[] = {
            "A", "zoe", "ÇA VA", "12", "\xff\xfe", "  ", "WWWWWWWWWWWWWWWWWWWW"};
        std::string t = texts[below(7)];
        what("type", t);
        stage.typeText(t);
    } else if (kind == 11) {
        what("backspace");
        stage.backspace();
    } else if (kind == 12) {
        what("background and back");
        d_->background();
        d_->advance(below(3000));
        d_->foreground();
    } else if (kind == 13) {
        what("http answers");
        answerRequests();
    } else if (kind == 14) {
        what("kill");
        kill();
        // launch() has already replaced the driver, so the closing steps below, meant for the run
        // that took the input, are skipped.
        return;
    } else if (kind == 15) {
        what("leave");
        d_->services().app.exit();
    } else if (kind == 16) {
        what("disk full");
        d_->storeFaults().failWrites = true;
        // Lasts 5 to 44 events, this one included, as event() counts down right after the input.
        failWritesFor_ = static_cast<int>(5 + below(40));
    } else {
        what("restart the way the system does");  // backgrounded, then ended
        d_->background();
        kill();
        return;
    }
    d_->scheduler().runDeferred();
    d_->app().endOfStep();
}

bool Campaign::event() {
    ++count_;
    bool hadPanel = shell_->leader() != nullptr;
    randomInput();
    // Writes work again when the countdown reaches 0; a count already at 0 means that no full disk
    // is being played.
    if (failWritesFor_ > 0 && --failWritesFor_ == 0) d_->storeFaults().failWrites = false;
    if (d_->app().exited()) launch();  // the player starts the game again
    if (!hadPanel && shell_->leader()) ++reach_.panels;
    auto* topic = dynamic_cast<TopicCore*>(shell_->module());
    std::string screen = topic ? topic->name() + "/" + topic->screen() : std::string();
    // The over screen can last for many events, so a round is counted when the screen differs from
    // the one after the previous event. The topic's name is part of the comparison.
    if (topic && topic->screen() == "over" && screen != lastScreen_) {
        ++reach_.rounds;
        if (const TopicInfo* info = topicByModule(topic->name()))
            ++reach_.familyRounds[static_cast<std::size_t>(info->family)];
    }
    lastScreen_ = screen;
    check();
    return !::testing::Test::HasFailure();
}

// The reference leads into files_ and holds the same document until a later call finds the file
// changed or gone.
const nlohmann::json& Campaign::onDisk(const fs::path& file) {
    // Read again only when the file changed: a store is replaced by a rename, so a new
    // file has a new inode.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // Forgotten, so that a file that comes back is read anew. The null document returned is no
        // object, so its points count as 0.
        files_.erase(file.string());
        static const nlohmann::json none;
        return none;
    }
    Seen& seen = files_[file.string()];
    Seen now{st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, {}};
    if (now.inode != seen.inode || now.size != seen.size || now.sec != seen.sec || now.nsec != seen.nsec) {
        // With exceptions off, broken text gives a discarded value, which is no object, so check()
        // reports it as a failure instead of being thrown out of.
        now.doc = nlohmann::json::parse(fileText(file), nullptr, false);
        seen = std::move(now);
    }
    return seen.doc;
}

void Campaign::check() {
    // Failures below carry the seed and the event number, which is what it takes to play up to the
    // same point again.
    SCOPED_TRACE("seed " + std::to_string(seed_) + ", event " + std::to_string(count_) + " (" + last_ + ")");
    // Every file the stores left parses, copies kept aside included.
    std::map<std::string, const nlohmann::json*> stores;
    for (auto& e : fs::directory_iterator(folder_)) {
        if (e.path().extension() != ".json") continue;
        const nlohmann::json& doc = onDisk(e.path());
        EXPECT_TRUE(doc.is_object()) << e.path() << " does not parse";
        stores[e.path().stem().string()] = &doc;
    }
    // What the next start would read: a commit still in its journal holds.
    std::vector<nlohmann::json> committed;
    if (fs::exists(folder_ / "stores.journal")) {
        FolderStoreFiles view(folder_, FolderStoreFiles::Access::ReadOnly);
        EXPECT_TRUE(view.journalPending()) << "the journal parses";
        // stores keeps pointers into this vector, so room for the topics and the profile is set
        // aside first; growing it later would leave those pointers dangling.
        committed.reserve(catalogue().size() + 1);
        auto read = [&](const std::string& name) {
            committed.push_back(nlohmann::json::parse(view.read(name).content, nullptr, false));
            // Takes the place of the document found in the folder under the same name, so the
            // rules below judge the committed state.
            stores[name] = &committed.back();
        };
        for (const TopicInfo& t : catalogue()) read(std::string(t.storeName));
        read(ProfileStore::storeName);
    }
    // A missing store, a missing key or a value that is not an integer counts as 0. A topic
    // without a store adds nothing to the sum, and losing a value that was above 0 shows up as a
    // fall.
    auto points = [&](const std::string& store, const char* key) -> std::int64_t {
        auto it = stores.find(store);
        if (it == stores.end() || !it->second->is_object()) return 0;
        auto v = it->second->find(key);
        return v != it->second->end() && v->is_number_integer() ? boundedPoints(v->get<std::int64_t>()) : 0;
    };
    // The mark follows the value upwards and never down: after 45, a read of 40 fails and the mark
    // stays at 45. The keys are a template parameter because the two kinds of table differ in
    // length.
    auto rising = [&](const std::string& store, const auto& keys) {
        auto& highs = highest_[store];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::int64_t v = points(store, keys[i]);
            EXPECT_GE(v, highs[i]) << store << "/" << keys[i] << " went down";
            highs[i] = std::max(highs[i], v);
        }
    };
    const std::string profile = ProfileStore::storeName;
    // Must come before rising(), which lifts the mark to the present score and would hide the
    // gain.
    if (points(profile, "score") > highest_[profile][0]) ++reach_.scored;
    rising(profile, profileKeys);
    std::int64_t totals = 0;
    for (const TopicInfo& t : catalogue()) {
        const std::string store(t.storeName);
        rising(store, keysOf(t));
        totals = addPoints(totals, points(store, keysOf(t)[0]));
    }
    EXPECT_EQ(points(profile, "score"), totals) << "the overall is the sum of what the topics hold";

    // The shell and the loaded topic agree on whose boards are open.
    if (Module* m = shell_->module()) {
        auto* topic = dynamic_cast<TopicCore*>(m);
        ASSERT_NE(topic, nullptr);
        const TopicInfo* info = topicByModule(topic->name());
        ASSERT_NE(info, nullptr) << topic->name();
        EXPECT_EQ(topic->gameID, info->gameID);
        // Two ids are right while a topic is loaded: its own and that of the overall game.
        EXPECT_TRUE(shell_->gameID == overallGame || shell_->gameID == topic->gameID)
            << "the shell's game " << shell_->gameID << " with " << topic->name() << " loaded";
    } else {
        EXPECT_EQ(shell_->gameID, overallGame) << "no topic is loaded";
    }
}

}  // namespace lx::campaign
