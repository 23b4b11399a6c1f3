// The stores under faults: files nested too deep, files that cannot be read, writes that
// fail, values in odd forms, values that give way to defaults, and commits of several
// stores that a crash must never split.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "platform/points.h"
#include "platform/store.h"
#include "platform/testing/faulty_store_files.h"
#include "platform/testing/temp_folder.h"

namespace lx {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using Saving = Stores::Saving;

// Reads the raw bytes, so a kept file can be compared exactly. A file that cannot be opened gives
// an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs Stores on a real temporary folder. Tests that need failures put a FaultyStoreFiles around
// `files` and open a second Stores on it, while `files` still gives the true paths for looking at
// the disk.
class StoreFaultTest : public ::testing::Test {
protected:
    testing::TempFolder dir;
    std::unique_ptr<FolderStoreFiles> files = std::make_unique<FolderStoreFiles>(dir.path());
    std::unique_ptr<Stores> stores = std::make_unique<Stores>(*files);

    // A new run of the app on the same folder.
    void restart() {
        // The stores go first because they were built on `files`. Every Store reference taken
        // before a restart is dead afterwards.
        stores.reset();
        files = std::make_unique<FolderStoreFiles>(dir.path());
        stores = std::make_unique<Stores>(*files);
    }
    // Goes around the stores to plant a file as an earlier run or a fault might have left it. The
    // temporary stream closes at the end of the statement, so the content is on disk before
    // anything opens it.
    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(files->fileOf(name), std::ios::binary) << content;
    }
    json onDisk(const std::string& name) const {
        // With exceptions turned off, text that does not parse gives a discarded value instead of
        // throwing here.
        return json::parse(readFile(files->fileOf(name)), nullptr, false);
    }
    // The files of the folder whose names start with `prefix`.
    std::vector<fs::path> filesStarting(const std::string& prefix) const {
        std::vector<fs::path> out;
        // rfind with position 0 can match only at the start, which makes this a "starts with"
        // test. The order of the results is whatever the folder gives.
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }
};

// Wraps `inner` in that many arrays: a depth of 2 gives [[1]].
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST_F(StoreFaultTest, AFileNestedBeyondTheLimitIsKeptAsideAndTheStoreStartsEmpty) {
    // The surrounding object counts as a level, so maxDepth arrays inside it are already one too
    // many. The larger depths would strain a parser that recurses for each level.
    for (int depth : {Store::maxDepth, 10'000, 100'000}) {
        SCOPED_TRACE(depth);
        restart();
        const std::string content = R"({"nick":"ZOE","score":12,"deep":)" + nested(depth) + "}";
        writeFile("profile", content);
        Store& s = stores->open("profile");
        EXPECT_TRUE(s.recovered());
        EXPECT_FALSE(s.has("nick"));
        auto kept = filesStarting("profile.unreadable");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFile(kept[0]), content) << "kept as it was";
        // Cleared so that the next depth again finds exactly one kept file.
        fs::remove(kept[0]);
    }
    // Within the limit (the object is one level) it reads, and brackets inside text are text.
    restart();
    // One array fewer than the limit, plus the object around it, comes to exactly maxDepth.
    const std::string deepest = nested(Store::maxDepth - 1);
    writeFile("profile", R"({"nick":")" + std::string(100'000, '[') + R"(","deep":)" + deepest + "}");
    Store& s = stores->open("profile");
    EXPECT_FALSE(s.recovered());
    EXPECT_EQ(s.text("nick")->size(), 100'000u);
    // Gives the flush something to write, so that the file is really rewritten and `deep` has to
    // survive it.
    s.set("score", 1);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(onDisk("profile")["deep"], json::parse(deepest)) << "a value of another kind is kept";
}

TEST_F(StoreFaultTest, AFileThatCannotBeMovedAsideIsCopiedBeforeItIsWrittenOver) {
    // A full disk at start: the file that does not parse stays where it is.
    const std::string damaged = R"({"nick":"ZOE","score":12)";
    // The closing brace is left off, so the text does not parse although both values can be made
    // out.
    writeFile("profile", damaged);
    testing::FaultyStoreFiles faulty(*files);
    faulty.failWrites = true;
    Stores run(faulty);
    Store& s = run.open("profile");
    EXPECT_TRUE(s.recovered());
    s.set("score", 1);
    // Without a copy of the damaged file the store must not write over it, so the whole flush
    // fails and the old bytes stay.
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(readFile(files->fileOf("profile")), damaged);
    // Room again: the damaged file is kept before the new one takes its place.
    faulty.failWrites = false;
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(onDisk("profile")["score"], 1);
    std::vector<std::string> kept;
    // The prefix also matches profile.json, which is left out here. Whatever else remains is the
    // kept copy, under any name.
    for (auto& p : filesStarting("profile."))
        if (p != files->fileOf("profile")) kept.push_back(readFile(p));
    EXPECT_EQ(kept, std::vector<std::string>{damaged});
}

TEST_F(StoreFaultTest, AFileThatCannotBeReadIsNeverWrittenOverAndItsWritesStayPending) {
    // A folder where the file should be is there, and cannot be read (whoever runs the test).
    fs::create_directory(files->fileOf("profile"));
    std::vector<Saving> told;
    stores->setSavingListener([&](Saving s) { told.push_back(s); });
    Store& s = stores->open("profile");
    EXPECT_TRUE(s.unreadable());
    EXPECT_FALSE(s.recovered()) << "not kept aside: it may hold the player's data";
    // Refused differs from Failing: the store declines to write over a file it could not read,
    // rather than trying and failing.
    EXPECT_EQ(stores->saving(), Saving::Refused);
    s.set("score", 40);
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(s.pending());
    EXPECT_EQ(s.number("score"), 40) << "the game goes on from memory";
    stores->flushAll();
    EXPECT_TRUE(fs::is_directory(files->fileOf("profile")));
    // The flush and the flushAll were both refused, but the listener hears changes of state and
    // not each attempt.
    EXPECT_EQ(told, std::vector<Saving>{Saving::Refused}) << "told once";
    // Other stores are saved as usual.
    Store& other = stores->open("articles");
    other.set("total", 5);
    EXPECT_TRUE(other.flush());
    EXPECT_EQ(onDisk("articles")["total"], 5);
    EXPECT_EQ(told.size(), 1u);
}

// Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does here,
// so a plain open would hang the test instead of failing it.
TEST_F(StoreFaultTest, APipeInPlaceOfTheFileIsUnreadableAndNeverWaitedOn) {
    ASSERT_EQ(::mkfifo(files->fileOf("profile").c_str(), 0600), 0);
    Store& s = stores->open("profile");
    EXPECT_TRUE(s.unreadable());
}

TEST_F(StoreFaultTest, ReadFailuresOtherThanAMissingFileAreTold) {
    testing::FaultyStoreFiles faulty(*files);
    writeFile("profile", R"({"nick":"ZOE","score":900})");
    faulty.unreadable = {"profile"};
    Stores run(faulty);
    Store& s = run.open("profile");
    EXPECT_TRUE(s.unreadable());
    EXPECT_FALSE(s.has("score"));
    // The dangerous case: the score reads as absent, the game starts again from 0, and a write
    // would replace the 900 on disk.
    s.set("score", std::int64_t{0});
    run.flushAll();
    EXPECT_EQ(onDisk("profile")["score"], 900) << "the player's total is still on disk";
    EXPECT_EQ(faulty.writesDone(), 0);
}

TEST_F(StoreFaultTest, FailingWritesAreToldOnceUntilOneSucceedsAndThenAgain) {
    testing::FaultyStoreFiles faulty(*files);
    Stores run(faulty);
    std::vector<Saving> told;
    run.setSavingListener([&](Saving s) { told.push_back(s); });
    Store& s = run.open("profile");
    s.set("score", 1);
    faulty.failWrites = true;
    EXPECT_FALSE(s.flush());
    s.set("score", 2);
    EXPECT_FALSE(s.flush());
    run.flushAll();
    EXPECT_TRUE(s.failing());
    // Three attempts failed, two by flush and one by flushAll, yet there is one report.
    EXPECT_EQ(told, std::vector<Saving>{Saving::Failing});
    faulty.failWrites = false;
    run.flushAll();  // the retry of going to the background
    EXPECT_FALSE(s.pending());
    // The retry writes the value held now, not the 1 of the first failed attempt.
    EXPECT_EQ(onDisk("profile")["score"], 2);
    EXPECT_EQ(told, (std::vector<Saving>{Saving::Failing, Saving::Kept}));
    faulty.failWrites = true;
    s.set("score", 3);
    s.flush();
    EXPECT_EQ(told, (std::vector<Saving>{Saving::Failing, Saving::Kept, Saving::Failing}));
}

TEST_F(StoreFaultTest, AFolderThatCannotBeWrittenFailsEveryWriteAndRecovers) {
    Store& s = stores->open("profile");
    s.set("score", 7);
    // The folder is gone and a file stands in its place: no write can succeed.
    fs::remove_all(dir.path());
    // A plain file at the folder's path stops the writes even for a user whom permissions do not
    // stop.
    std::ofstream(dir.path()) << "x";
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(stores->saving(), Saving::Failing);
    fs::remove(dir.path());
    // Nothing has put the folder back, so the flush has to create it again before it can write.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(stores->saving(), Saving::Kept);
    EXPECT_EQ(onDisk("profile")["score"], 7);
}

TEST_F(StoreFaultTest, WholeNumbersInOddFormsAreThoseNumbers) {
    writeFile("profile",
              R"({"a":5000.0,"b":"5000","c":"-12","d":"5000.0","e":"5e3","nick":"5000","f":" 5000",)"
              R"("g":"5000 points","h":"","i":"50.5","progress1":["0","12",30.0]})");
    Store& s = stores->open("profile");
    // A zero fraction, an exponent and a text holding the number all give 5000; the form in the
    // file does not matter as long as the value is whole.
    for (const char* key : {"a", "b", "d", "e"}) EXPECT_EQ(s.number(key), 5000) << key;
    EXPECT_EQ(s.number("c"), -12);
    // A leading space, trailing words, an empty text and a real fraction are not whole numbers.
    // They read as absent rather than as 0 or a rounded value.
    for (const char* key : {"f", "g", "h", "i"}) EXPECT_EQ(s.number(key), std::nullopt) << key;
    EXPECT_EQ(s.text("nick"), "5000") << "a text stays a text";
    ASSERT_NE(s.list("progress1"), nullptr);
    // Elements follow the same rule as single values: "0", "12" and 30.0 become 0, 12 and 30.
    EXPECT_EQ(*s.list("progress1"), (Store::List{0, 12, 30}));
    EXPECT_EQ(readPoints(s, "b"), 5000);
}

TEST_F(StoreFaultTest, AValueThatGivesWayIsKeptInACopyMadeOnceBeforeTheFirstWrite) {
    const std::string original = R"({"score":"lots","best":-4,"nick":"ZOE"})";
    writeFile("profile", original);
    Store& s = stores->open("profile");
    // True means that the stored value was replaced. "lots" is no number and -4 is below zero, so
    // both give way, in memory only until the flush.
    EXPECT_TRUE(boundStoredPoints(s, "score"));
    EXPECT_TRUE(boundStoredPoints(s, "best"));
    EXPECT_TRUE(filesStarting("profile.before-repair").empty()) << "nothing copied before a write";
    ASSERT_TRUE(s.flush());
    auto copies = filesStarting("profile.before-repair");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), original);
    // The file now holds the replaced values, so another copy would not be of the original. The
    // call must add none.
    s.keepOriginal();  // once per run
    s.set("score", std::int64_t{0});
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(filesStarting("profile.before-repair").size(), 1u);
    EXPECT_EQ(onDisk("profile")["best"], 0);

    // Without a replaced value nothing is copied.
    Store& plain = stores->open("articles");
    plain.set("total", 1);
    plain.flush();
    EXPECT_TRUE(filesStarting("articles.before-repair").empty());
}

TEST_F(StoreFaultTest, WithoutItsCopyAStoreThatReplacedAValueWritesNothing) {
    writeFile("profile", R"({"best":-4})");
    testing::FaultyStoreFiles faulty(*files);
    Stores run(faulty);
    Store& s = run.open("profile");
    boundStoredPoints(s, "best");
    faulty.failWrites = true;
    // The copy cannot be made, so the repaired value is held back as well and -4 stays on disk.
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(onDisk("profile")["best"], -4);
    faulty.failWrites = false;
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(readFile(filesStarting("profile.before-repair").at(0)), R"({"best":-4})");
}

TEST_F(StoreFaultTest, FlushesDuringACommitAreWrittenTogetherWhenItEnds) {
    Store& topic = stores->open("articles");
    Store& profile = stores->open("profile");
    {
        // Starts a commit that lasts until this object is destroyed. Flushes in between only mark
        // what belongs to it.
        auto commit = stores->together();
        topic.set("total", 30);
        // True here means accepted into the commit, not on disk: the store is still pending below.
        EXPECT_TRUE(topic.flush());
        {
            // Commits nest, and only the end of the outermost one writes.
            auto inner = stores->together();
            profile.set("score", 30);
            profile.flush();
        }
        EXPECT_FALSE(fs::exists(files->fileOf("profile"))) << "the inner end is not the end";
        EXPECT_TRUE(topic.pending());
    }
    EXPECT_EQ(onDisk("articles")["total"], 30);
    EXPECT_EQ(onDisk("profile")["score"], 30);
    EXPECT_FALSE(topic.pending() || profile.pending());
    // The journal exists only while a commit is being carried out; one left behind would be
    // applied again at the next start.
    EXPECT_FALSE(fs::exists(files->journalFile()));
}

TEST_F(StoreFaultTest, WhatFailedTogetherIsWrittenTogetherWithTheNextWrite) {
    testing::FaultyStoreFiles faulty(*files);
    Stores run(faulty);
    Store& topic = run.open("articles");
    Store& profile = run.open("profile");
    faulty.failWrites = true;
    {
        auto commit = run.together();
        topic.set("total", 30);
        topic.flush();
        profile.set("score", 30);
        profile.flush();
    }
    // Both stores failed in one commit, which ties them together: neither may reach the disk
    // without the other.
    EXPECT_TRUE(topic.failing() && profile.failing());
    faulty.failWrites = false;
    int before = faulty.writesDone();
    profile.set("nick", "MAX");
    EXPECT_TRUE(profile.flush());  // a write of the profile alone...
    // The two stores count as a single write because they go out as one commit.
    EXPECT_EQ(faulty.writesDone(), before + 1) << "...is one commit";
    EXPECT_EQ(onDisk("articles")["total"], 30) << "with the round's other half";
    EXPECT_EQ(onDisk("profile")["score"], 30);
    EXPECT_FALSE(topic.pending() || topic.failing());
}

TEST_F(StoreFaultTest, ACommitWithAStoreThatCannotBeReadWritesNoneOfIt) {
    testing::FaultyStoreFiles faulty(*files);
    faulty.unreadable = {"profile"};
    Stores run(faulty);
    Store& topic = run.open("articles");
    Store& profile = run.open("profile");
    {
        auto commit = run.together();
        topic.set("total", 30);
        topic.flush();
        profile.set("score", 30);
        profile.flush();
    }
    // The articles could have been written, but a total of 30 on disk without its score would
    // split the round.
    EXPECT_FALSE(fs::exists(files->fileOf("articles"))) << "the round stays whole: nowhere";
    topic.set("helped", 1);
    // Even a later change to the articles alone is held back, since writing that file would carry
    // the 30 with it.
    EXPECT_FALSE(topic.flush()) << "bound to the profile for the rest of the run";
    run.flushAll();
    EXPECT_FALSE(fs::exists(files->fileOf("articles")));
    // A store of no failed commit is written as usual.
    Store& other = run.open("pronouns");
    other.set("total", 5);
    EXPECT_TRUE(other.flush());
}

TEST_F(StoreFaultTest, AJournalLeftByAnEndedRunIsCompletedBeforeAnythingIsRead) {
    writeFile("articles", R"({"total":10})");
    writeFile("profile", R"({"score":10})");
    // The run ended after its journal was in place and before the second store was written.
    json journal = {{"stores", {{"articles", R"({"total":40})"}, {"profile", R"({"score":40})"}}}};
    // Articles already holds 40 while the profile still holds 10. Applying the journal writes
    // whole contents, so repeating the finished half does no harm.
    writeFile("articles", R"({"total":40})");
    std::ofstream(files->journalFile()) << journal.dump();
    restart();
    EXPECT_FALSE(fs::exists(files->journalFile()));
    EXPECT_EQ(onDisk("profile")["score"], 40);
    EXPECT_EQ(stores->open("articles").number("total"), 40);
}

TEST_F(StoreFaultTest, AJournalThatDoesNotParseIsKeptAsideAndNotApplied) {
    writeFile("profile", R"({"score":10})");
    // Four ways to be wrong: cut off in the middle, a store name that would lead out of the
    // folder, a store's content as an object instead of text, and an array at the top. None may
    // change the profile.
    for (std::string bad :
         {std::string("{\"stores\":{\"profile\":"), std::string(R"({"stores":{"../x":"{}"}})"),
          std::string(R"({"stores":{"profile":{"score":1}}})"), std::string("[]")}) {
        SCOPED_TRACE(bad);
        std::ofstream(files->journalFile()) << bad;
        restart();
        EXPECT_FALSE(fs::exists(files->journalFile()));
        EXPECT_EQ(onDisk("profile")["score"], 10);
    }
    // Each bad journal is kept under a name of its own, even though they follow one another
    // quickly.
    EXPECT_EQ(filesStarting("stores.journal.unreadable").size(), 4u);
}

TEST_F(StoreFaultTest, ACommitThatCannotBeCompletedIsWhatTheStoresReadAndIsFinishedFirst) {
    writeFile("profile", R"({"score":10})");
    std::ofstream(files->journalFile()) << json{{"stores", {{"profile", R"({"score":40})"}}}}.dump();
    // A second copy of the game reads and writes nothing, not even the journal's completion.
    {
        // Read-only access cannot finish the commit, so the stores read the journal's 40 in place
        // of the file's 10. Both files stay as they were.
        FolderStoreFiles readOnly(dir.path(), FolderStoreFiles::Access::ReadOnly);
        EXPECT_TRUE(readOnly.journalPending());
        Stores second(readOnly);
        Store& s = second.open("profile");
        EXPECT_EQ(s.number("score"), 40);
        s.set("score", 41);
        EXPECT_FALSE(s.flush());
        EXPECT_TRUE(fs::exists(files->journalFile()));
        EXPECT_EQ(onDisk("profile")["score"], 10);
    }
    // The new writable files complete the journal, so the profile now holds 40 itself and not the
    // second copy's 41.
    restart();
    EXPECT_FALSE(files->journalPending());
    EXPECT_EQ(onDisk("profile")["score"], 40);
}

// A child process commits rounds (a topic total and the overall score, together) as fast as
// it can and is killed with SIGKILL at a random moment; each time, the files parse and the
// overall equals the topic's total.
TEST_F(StoreFaultTest, AKillAtAnyMomentNeverSplitsACommit) {
    // The fixed seed repeats the same delays in each run, but where in a commit a kill lands still
    // depends on the machine.
    std::mt19937 random(20);
    std::int64_t lastTotal = 0;
    for (int kill = 0; kill < 24; ++kill) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child loops until it is killed and so never returns into the test framework. It
        // opens files and stores of its own instead of using those copied by the fork.
        if (child == 0) {
            FolderStoreFiles childFiles(dir.path());
            Stores run(childFiles);
            Store& topic = run.open("articles");
            Store& profile = run.open("profile");
            for (;;) {
                // Destroyed at the end of each turn of the loop, which is when both totals are
                // written together.
                auto commit = run.together();
                addStoredPoints(topic, "total", 1);
                topic.flush();
                addStoredPoints(profile, "score", 1);
                profile.flush();
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(500, 20'000)(random));
        ::kill(child, SIGKILL);
        // Waiting makes sure that the child is gone before its files are read, and leaves no dead
        // process behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Completes a journal that the killed child may have left, so the totals are compared
        // after recovery and not in the middle of a commit.
        restart();
        Store& topic = stores->open("articles");
        Store& profile = stores->open("profile");
        ASSERT_FALSE(topic.recovered() || profile.recovered());
        std::int64_t total = readPoints(topic, "total");
        EXPECT_EQ(readPoints(profile, "score"), total) << "after kill " << kill;
        EXPECT_GE(total, lastTotal) << "nothing acknowledged is lost";
        lastTotal = total;
    }
    // Without this the test would also pass if no child ever got a commit done, since 0 equals 0.
    EXPECT_GT(lastTotal, 0);
}

}  // namespace
}  // namespace lx
