/*
 * Checks a single store's life on a real folder: values change in memory at once, reach the file
 * with a flush and come back when a new Stores opens the same folder. The tests compare what a
 * Store reports with the JSON on disk, so they catch both a lost value and a write that came too
 * early. Others cover values of the wrong kind or size, files that do not parse, and the names a
 * store may have. The limits on points are tested here too, without any file.
 */
#include "platform/store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/points.h"
#include "platform/testing/temp_folder.h"

namespace lx {
namespace {
namespace fs = std::filesystem;

// The folder and `files` last for the whole test; a new run is played by replacing `stores` alone.
class StoreTest : public ::testing::Test {
protected:
    testing::TempFolder dir;
    FolderStoreFiles files{dir.path()};
    std::unique_ptr<Stores> stores = std::make_unique<Stores>(files);

    // A new run of the app on the same folder.
    Store& reopen(const std::string& name) {
        // Replacing the stores drops writes that were not flushed, as the end of the app would,
        // and leaves earlier Store references dead.
        stores = std::make_unique<Stores>(files);
        return stores->open(name);
    }
    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(files.fileOf(name), std::ios::binary) << content;
    }
    // An absent file gives nullopt and an empty one gives "". The tests of unreadable files need
    // the difference, as one of their files is empty.
    std::optional<std::string> readFile(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    nlohmann::json onDisk(const std::string& name) const {
        auto text = readFile(files.fileOf(name));
        // An absent file becomes a null value, which equals no object a test expects; text that
        // does not parse throws and fails the test.
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    // Lists every name in the folder, so a leftover temporary file shows up as well.
    std::set<std::string> folderFiles() const {
        std::set<std::string> out;
        for (auto& e : fs::directory_iterator(dir.path())) out.insert(e.path().filename().string());
        return out;
    }
};

TEST_F(StoreTest, AValueSetWithoutFlushReachesTheFileOnlyWithTheNextFlush) {
    Store& s = stores->open("profile");
    s.set("score", 10);
    EXPECT_TRUE(s.pending());
    EXPECT_FALSE(fs::exists(files.fileOf("profile")));
    ASSERT_TRUE(s.flush());
    EXPECT_FALSE(s.pending());
    EXPECT_EQ(onDisk("profile"), (nlohmann::json{{"score", 10}}));

    s.set("mute", 1);                // written without a flush
    EXPECT_EQ(s.number("mute"), 1);  // memory changes at once
    EXPECT_EQ(onDisk("profile"), (nlohmann::json{{"score", 10}}));
    EXPECT_EQ(reopen("profile").number("mute"), std::nullopt);  // lost if the app ended now

    // Opened again because the reopen above replaced the stores and `s` no longer refers to a live
    // one.
    Store& again = stores->open("profile");
    again.set("mute", 1);
    again.set("nick", "GUEST");
    again.flush();
    // The score comes from the file of the first flush: a flush writes the whole store, not just
    // the new keys.
    EXPECT_EQ(onDisk("profile"), (nlohmann::json{{"score", 10}, {"mute", 1}, {"nick", "GUEST"}}));
}

TEST_F(StoreTest, WritingTheValueAlreadyHeldLeavesNothingPending) {
    Store& s = stores->open("profile");
    s.set("score", 10);
    s.set("nick", "GUEST");
    s.setList("progress1", {0, 5});
    ASSERT_TRUE(s.flush());
    s.set("score", 10);
    s.set("nick", "GUEST");
    s.setList("progress1", {0, 5});
    EXPECT_FALSE(s.pending());
    s.set("score", "10");  // the same number as text is another value
    EXPECT_TRUE(s.pending());
    ASSERT_TRUE(s.flush());
    // The store now holds the text "10". It would read as the number 10, but setting compares the
    // kind as well as the value, so this is a change.
    s.set("score", 10);
    EXPECT_TRUE(s.pending());
}

TEST_F(StoreTest, FlushIsAtomicAndLeavesNoTemporaryFile) {
    Store& s = stores->open("articles");
    for (int i = 0; i < 3; ++i) {
        s.set("g" + std::to_string(i), i);
        ASSERT_TRUE(s.flush());
    }
    // Three flushes must leave nothing but the store's own file, so whatever a flush writes on the
    // way has to be gone or renamed when it returns.
    EXPECT_EQ(folderFiles(), std::set<std::string>{"articles.json"});
}

TEST_F(StoreTest, ValuesOfEveryTypeComeBackInTheNextRun) {
    Store& s = stores->open("verbss");
    // 2^53 is where doubles stop holding every whole number, so it would show an integer that
    // loses digits on its way through the file.
    s.set("big", std::int64_t{1} << 53);
    s.set("neg", -7);
    s.set("nick", "Zoë & \"friends\"\n");
    s.setList("progress1", {0, 12, 30});
    // An empty list has to come back as a list without elements, not as an absent key.
    s.setList("empty", {});
    s.set("gone", 1);
    s.erase("gone");
    s.flush();

    Store& r = reopen("verbss");
    EXPECT_EQ(r.number("big"), std::int64_t{1} << 53);
    EXPECT_EQ(r.number("neg"), -7);
    EXPECT_EQ(r.text("nick"), "Zoë & \"friends\"\n");
    ASSERT_NE(r.list("progress1"), nullptr);
    EXPECT_EQ(*r.list("progress1"), (Store::List{0, 12, 30}));
    ASSERT_NE(r.list("empty"), nullptr);
    EXPECT_TRUE(r.list("empty")->empty());
    EXPECT_FALSE(r.has("gone"));
    EXPECT_FALSE(r.pending());
    EXPECT_FALSE(r.recovered());
}

TEST_F(StoreTest, AListIsReturnedByReference) {
    Store& s = stores->open("articles");
    s.setList("progress1", {0});
    s.flush();
    // Changes the list through the returned pointer with no call to setList, and the store still
    // has to notice that there is something to write.
    s.list("progress1")->push_back(25);
    EXPECT_TRUE(s.pending());
    EXPECT_EQ(*s.list("progress1"), (Store::List{0, 25}));
    stores->flushAll();
    EXPECT_EQ(onDisk("articles")["progress1"], (nlohmann::json{0, 25}));
}

TEST_F(StoreTest, AFailedFlushSaysSoAndKeepsTheWritesPending) {
    fs::path notAFolder = dir.path() / "file";
    std::ofstream(notAFolder) << "x";
    // The path is a plain file, so no store file can be created below it. The Store is built
    // directly here, without a Stores around it.
    FolderStoreFiles broken{notAFolder};
    Store s("profile", broken);
    s.set("score", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(s.pending());
    EXPECT_EQ(s.number("score"), 1);
}

TEST_F(StoreTest, TextThatIsNotUtf8NeverBreaksAFlush) {
    Store& s = stores->open("profile");
    // These two bytes never occur in UTF-8. The JSON library throws by default when it writes such
    // text, and the score must not be lost with it.
    s.set("nick", std::string("AB\xff\xfe"));
    s.set("score", 4);
    bool ok = false;
    // The result is assigned inside the macro, which checks only for exceptions and would discard
    // it.
    EXPECT_NO_THROW(ok = s.flush());
    EXPECT_TRUE(ok);
    EXPECT_EQ(reopen("profile").number("score"), 4);
}

TEST_F(StoreTest, OneObjectPerNameAndFlushAllWritesOnlyStoresWithPendingWrites) {
    Store& a = stores->open("articles");
    EXPECT_EQ(&stores->open("articles"), &a);
    // Opened but never changed, so flushAll must not create a file for it.
    stores->open("untouched");
    a.set("total", 5);
    stores->flushAll();
    EXPECT_EQ(onDisk("articles"), (nlohmann::json{{"total", 5}}));
    EXPECT_FALSE(fs::exists(files.fileOf("untouched")));
}

TEST_F(StoreTest, KeysOfAnotherTypeReadAsAbsentAndAreKept) {
    writeFile("profile",
              R"({"score":"ten","nick":5,"progress1":[1,"x"],"mute":1,"ratio":1.5,"extra":{"a":[1]}})");
    Store& s = stores->open("profile");
    EXPECT_FALSE(s.recovered());
    EXPECT_EQ(s.number("score"), std::nullopt);
    EXPECT_EQ(s.text("nick"), std::nullopt);
    // One element that is not a number makes the whole list read as absent; the 1 is not returned
    // alone.
    EXPECT_EQ(s.list("progress1"), nullptr);
    EXPECT_EQ(s.number("ratio"), std::nullopt);
    EXPECT_EQ(s.text("mute"), std::nullopt);
    EXPECT_EQ(s.list("mute"), nullptr);
    EXPECT_EQ(s.number("mute"), 1);

    // Setting one key rewrites the file, so the checks below make sure that the values the game
    // could not use are carried over unchanged.
    s.set("score", 3);  // the game writes its own value over the unusable one
    s.flush();
    auto j = onDisk("profile");
    EXPECT_EQ(j["score"], 3);
    EXPECT_EQ(j["nick"], 5);
    EXPECT_EQ(j["progress1"], (nlohmann::json{1, "x"}));
    EXPECT_EQ(j["ratio"], 1.5);
    EXPECT_EQ(j["extra"], (nlohmann::json{{"a", {1}}}));
}

TEST_F(StoreTest, WholeNumbersBeyondSixtyFourBitsReadAsTheNearestEndNeverWrapped) {
    constexpr auto high = std::numeric_limits<std::int64_t>::max();
    constexpr auto low = std::numeric_limits<std::int64_t>::min();
    writeFile("profile",
              R"({"unsigned":18446744073709551615,"above":9223372036854775808,"exponent":1e30,)"
              R"("below":-1e30,"high":9223372036854775807,"low":-9223372036854775808,"whole":40.0,)"
              R"("fraction":40.5,"history":[0,18446744073709551615,-1e30,12.0]})");
    Store& s = stores->open("profile");
    // 18446744073709551615 is 2^64 - 1, which would come out as -1 if it were wrapped. The value
    // `above` is just one past the highest end.
    EXPECT_EQ(s.number("unsigned"), high);
    EXPECT_EQ(s.number("above"), high);
    EXPECT_EQ(s.number("exponent"), high);
    EXPECT_EQ(s.number("below"), low);
    EXPECT_EQ(s.number("high"), high);
    EXPECT_EQ(s.number("low"), low);
    EXPECT_EQ(s.number("whole"), 40);
    EXPECT_EQ(s.number("fraction"), std::nullopt);
    ASSERT_NE(s.list("history"), nullptr);
    // List elements are bounded one by one, and 12.0 counts as the whole number 12, while 40.5
    // above reads as absent.
    EXPECT_EQ(*s.list("history"), (Store::List{0, high, low, 12}));
}

TEST(Points, SumsStopAtTheCeilingAndNothingIsBelowZero) {
    constexpr auto high = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(addPoints(maxPoints - 1, 1), maxPoints);
    EXPECT_EQ(addPoints(maxPoints, 15), maxPoints);
    // Adding these two directly would overflow the 64-bit type, so the bound has to be applied
    // without forming that sum.
    EXPECT_EQ(addPoints(high, high), maxPoints);
    // A negative total counts as 0, and 0 + 15 is 15.
    EXPECT_EQ(addPoints(-40, 15), 15);
    EXPECT_EQ(addPoints(40, -15), 40) << "points are never taken away from a total";
    Store::List history{0, -1, maxPoints + 1, 25};
    boundPointsList(history);
    // Each entry is bounded in place, so the list keeps its length and order: -1 becomes 0, and
    // one above the ceiling becomes the ceiling.
    EXPECT_EQ(history, (Store::List{0, 0, maxPoints, 25}));
}

class UnreadableStoreTest : public StoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableStoreTest, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
    const std::string bad = GetParam();
    writeFile("profile", bad);
    Store& s = stores->open("profile");
    EXPECT_TRUE(s.recovered());
    EXPECT_FALSE(s.has("nick"));
    EXPECT_FALSE(s.has("score"));
    // Opening alone moves the file away, before any write, so the later flush has nothing to
    // overwrite.
    EXPECT_FALSE(fs::exists(files.fileOf("profile")));
    auto after1 = folderFiles();
    ASSERT_EQ(after1.size(), 1u);
    EXPECT_EQ(readFile(dir.path() / *after1.begin()), bad);

    s.set("nick", "GUEST");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(onDisk("profile"), (nlohmann::json{{"nick", "GUEST"}}));

    // Broken again (twice in a row, within the same second): a second file is kept.
    const std::string bad2 = bad + " again";
    writeFile("profile", bad2);
    Store& r = reopen("profile");
    EXPECT_TRUE(r.recovered());
    std::set<std::string> kept;
    for (auto& f : folderFiles()) {
        // The second broken file must have been moved aside too, without replacing the first.
        ASSERT_NE(f, "profile.json");
        kept.insert(*readFile(dir.path() / f));
    }
    EXPECT_EQ(kept, (std::set<std::string>{bad, bad2}));
}

// Besides broken and empty text, the list holds valid JSON that is not an object, such as 42, and
// an object followed by a stray byte. A store accepts only a file that is one whole object.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableStoreTest,
                         ::testing::Values("not json at all", R"({"nick":"GUEST","score":1)",
                                           R"({"nick":"GU)", "", "[1,2,3]", "42", "\"text\"",
                                           "{\"a\":1}\xff"));

TEST(StoreNameTest, OnlyNamesOfTheAllowedCharactersBecomeFiles) {
    testing::TempFolder dir;
    FolderStoreFiles files{dir.path()};
    Stores stores{files};
    for (const char* good : {"leximbaSssss", "CONDITIONALS", "pastsensessssss", "a-b_c9", "x"}) {
        EXPECT_TRUE(Stores::validName(good)) << good;
        EXPECT_NO_THROW(stores.open(good)) << good;
    }
    // Sixty-four characters are the longest allowed name; the list below begins with the empty
    // name and one of 65.
    EXPECT_TRUE(Stores::validName(std::string(64, 'a')));
    for (std::string bad :
         {std::string(), std::string(65, 'a'), std::string("../profile"), std::string("a/b"),
          std::string("a.b"), std::string(".."), std::string("two words"), std::string("zoë"),
          std::string("a\0b", 3), std::string("C:x")}) {
        EXPECT_FALSE(Stores::validName(bad)) << bad;
        // A refused name throws before any path is made from it, so "../profile" cannot reach
        // outside the folder. The name with a zero byte is built with its length, since otherwise
        // it would end at "a", which is allowed.
        EXPECT_THROW(stores.open(bad), std::invalid_argument) << bad;
    }
    // Opening the good names created no files either, because nothing was set in them.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace lx
