// The shipped word-form banks keep every rule the round relies on, and their size and
// mix; broken bank files are reported line by line; what the round asks of an entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/node.h"
#include "topics/word_form/questions.h"
#include "topics/word_form/word_bank.h"

namespace lx {
namespace {

std::string lower(std::string s) {
    return lowerCase(std::move(s));
}

template <class Entry, class Key>
void expectSorted(const std::vector<Entry>& entries, Key key, const std::string& file) {
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(lower(key(entries[i - 1])), lower(key(entries[i])))
            << file << ":" << i + 2 << ": the entries are in alphabetical order";
}

// The totals are exact, so any entry added to or removed from the bank needs the numbers here
// updated with it.
TEST(WordBanks, TheVerbsBankKeepsEveryRuleAndItsMix) {
    auto bank = parseVerbs(builtInWordBank("verbs"), "verbs.tsv");
    for (auto& p : bank.problems) ADD_FAILURE() << p.describe();
    EXPECT_EQ(bank.entries.size(), 148u);
    std::size_t longest = 0, sameAsBase = 0;
    std::map<std::string, std::string> variants;  // base -> the form with two variants
    for (const VerbEntry& e : bank.entries) {
        for (const std::string* form : {&e.past, &e.participle}) {
            // Each variant is measured by itself: "proved/proven" counts as 6 letters, not 13.
            for (auto& v : variantsOf(*form)) longest = std::max(longest, v.size());
            // Appending rather than assigning means that a verb with variants in both forms would
            // give the two texts run together and fail the comparison below, instead of one hiding
            // the other.
            if (form->find('/') != std::string::npos) variants[e.base] += *form;
        }
        longest = std::max(longest, e.base.size());
        // Counts verbs, not forms: an entry whose past and participle both equal its base adds
        // one.
        if (e.past == e.base || e.participle == e.base) ++sameAsBase;
    }
    EXPECT_EQ(longest, 10u);
    EXPECT_EQ(sameAsBase, 24u);
    // Every form with two standard variants holds both; no other form holds a "/".
    EXPECT_EQ(variants, (std::map<std::string, std::string>{
                            {"prove", "proved/proven"},
                            {"shrink", "shrank/shrunk"},
                            {"sink", "sank/sunk"},
                            {"tread", "trodden/trod"},
                        }));
    expectSorted(
        bank.entries, [](const VerbEntry& e) { return e.base; }, "verbs.tsv");
}

TEST(WordBanks, ThePluralsBankKeepsEveryRuleAndItsMix) {
    auto bank = parsePlurals(builtInWordBank("plurals"), "plurals.tsv");
    for (auto& p : bank.problems) ADD_FAILURE() << p.describe();
    EXPECT_EQ(bank.entries.size(), 285u);
    std::size_t longest = 0, capitalised = 0, same = 0;
    std::map<std::string, int> singulars, plurals;
    for (const NounEntry& e : bank.entries) {
        longest = std::max({longest, e.singular.size(), e.plural.size()});
        // The comparison gives 0 or 1, so adding it counts the entries that match. Only the
        // singular is looked at, since the parser reports a pair in which just one word is
        // capitalised.
        capitalised += e.singular[0] >= 'A' && e.singular[0] <= 'Z';
        same += e.singular == e.plural;
        ++singulars[lower(e.singular)];
        ++plurals[lower(e.plural)];
    }
    EXPECT_EQ(longest, 12u);
    EXPECT_EQ(capitalised, 36u);
    EXPECT_EQ(same, 60u);
    // The words that belong to two entries, and no others.
    std::set<std::string> twice;
    // The prefix keeps the two directions apart in one set, so a word repeated among the singulars
    // cannot be mistaken for one repeated among the plurals.
    for (auto& [w, n] : singulars)
        if (n > 1) twice.insert("singular " + w);
    for (auto& [w, n] : plurals)
        if (n > 1) twice.insert("plural " + w);
    EXPECT_EQ(twice, (std::set<std::string>{"singular cactus", "plural axes", "plural bases"}));
    // No word is the singular of one entry and the plural of another, unless it is both in one.
    for (const NounEntry& e : bank.entries)
        if (e.singular != e.plural) {
            // Words with one form for both numbers are skipped above, because they are in both
            // maps by nature and would fail here.
            EXPECT_EQ(plurals.count(lower(e.singular)), 0u) << e.singular;
        }
    expectSorted(
        bank.entries, [](const NounEntry& e) { return e.singular; }, "plurals.tsv");
}

// Runs the question builders over the shipped banks, nouns in both directions, since reversing
// swaps which column supplies the accepted answers.
TEST(WordBanks, EveryShownWordAsksAnswersThatTheRoundTakes) {
    auto verbs = verbQuestions(parseVerbs(builtInWordBank("verbs"), "verbs.tsv").entries);
    auto nouns = nounQuestions(parsePlurals(builtInWordBank("plurals"), "plurals.tsv").entries, false);
    auto reversed = nounQuestions(parsePlurals(builtInWordBank("plurals"), "plurals.tsv").entries, true);
    for (const auto* questions : {&verbs, &nouns, &reversed})
        for (const Question& q : *questions)
            for (const AskedForm& f : q.forms) {
                // The answer is upper case and the accepted list lower case, so this also covers
                // the change of case inside accepts.
                EXPECT_TRUE(f.accepts(f.answer)) << q.word;
                // The keys type letters only: every right answer can be typed.
                for (const std::string& a : f.accepted)
                    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                        << q.word << " " << a;
            }
}

// One faulty bank text and the report it must cause. The line counts from 1 with the header
// included, and the rule is matched as a substring, so the rest of the message may be reworded
// freely.
struct Broken {
    const char* what;
    const char* text;
    std::size_t line;
    const char* rule;  // a piece of the rule reported
};

// Each broken bank is reported once, on its line, by its rule.
template <std::size_t N, class Parse>
void expectReported(const Broken (&cases)[N], Parse parse) {
    for (const Broken& c : cases) {
        auto bank = parse(c.text);
        // Stops the helper here if the count is off, because the lines below read problems[0].
        // Requiring exactly one also shows that a bad line is not reported a second time under
        // another rule.
        ASSERT_EQ(bank.problems.size(), 1u) << c.what;
        EXPECT_EQ(bank.problems[0].line, c.line) << c.what;
        EXPECT_NE(bank.problems[0].rule.find(c.rule), std::string::npos)
            << c.what << ": " << bank.problems[0].describe();
    }
}

// Each text is sound apart from the one fault it is named after, so the expected rule is the one
// that must catch it. The limits are tested just past the edge: "abcdefghijk" has 11 letters where
// 10 are allowed.
TEST(WordBanks, BrokenVerbEntriesAreReportedByLineAndLeftOut) {
    const Broken cases[] = {
        {"header", "base\tpast\n", 1, "header"},
        {"a column missing", "base\tpast\tparticiple\ngo\twent\n", 2, "exactly 3 texts"},
        {"capitals", "base\tpast\tparticiple\nGo\twent\tgone\n", 2, "letters a to z"},
        {"two slashes", "base\tpast\tparticiple\nsink\tsank/sunk/sinked\tsunk\n", 2, "at most one"},
        {"an empty variant", "base\tpast\tparticiple\ngo\twent/\tgone\n", 2, "each variant"},
        {"a digit", "base\tpast\tparticiple\ngo\twent\tg0ne\n", 2, "each variant"},
        {"too long", "base\tpast\tparticiple\nabc\tabcdefghijk\tabc\n", 2, "longer than 10"},
        {"the same variant twice", "base\tpast\tparticiple\nrid\trid/rid\trid\n", 2, "differ"},
        {"a second entry of a base", "base\tpast\tparticiple\ngo\twent\tgone\ngo\tgoed\tgone\n", 3,
         "has an entry"},
        {"an empty line", "base\tpast\tparticiple\n\ngo\twent\tgone\n", 2, "empty line"},
        {"nothing", "", 1, "empty"},
    };
    expectReported(cases, [](const char* text) { return parseVerbs(text, "v.tsv"); });
    // Only sound entries are kept.
    auto twice = parseVerbs("base\tpast\tparticiple\ngo\twent\tgone\ngo\tgoed\tgone\n", "v.tsv");
    // The first entry of a base stays and the later one is dropped: "go" keeps "went", and "goed"
    // never reaches the entries.
    ASSERT_EQ(twice.entries.size(), 1u);
    EXPECT_EQ(twice.entries[0].past, "went");
    // Line ends of carriage return and line feed must parse like plain ones; a carriage return
    // left on the last column would make the participle "gone\r" instead of "gone".
    auto windows = parseVerbs("base\tpast\tparticiple\r\ngo\twent\tgone\r\n", "v.tsv");
    EXPECT_TRUE(windows.problems.empty());
    ASSERT_EQ(windows.entries.size(), 1u);
    EXPECT_EQ(windows.entries[0].participle, "gone");
}

TEST(WordBanks, BrokenNounEntriesAreReportedByLineAndLeftOut) {
    const Broken cases[] = {
        {"header", "singular\n", 1, "header"},
        {"three columns", "singular\tplural\nbox\tboxes\textra\n", 2, "exactly 2 texts"},
        {"capital inside", "singular\tplural\nmcGuffin\tmcguffins\n", 2, "letters only"},
        {"a space", "singular\tplural\nice cream\tices\n", 2, "letters only"},
        {"one capitalised", "singular\tplural\nGerman\tgermans\n", 2, "both capitalised"},
        {"too long", "singular\tplural\nabcdefghijklm\tabc\n", 2, "longer than 12"},
        {"a duplicate", "singular\tplural\nbox\tboxes\nbox\tboxes\n", 3, "duplicate"},
    };
    expectReported(cases, [](const char* text) { return parsePlurals(text, "p.tsv"); });
    // Two plurals of one singular are two sound entries.
    EXPECT_TRUE(
        parsePlurals("singular\tplural\ncactus\tcacti\ncactus\tcactuses\n", "p.tsv").problems.empty());
}

// Only the past simple has two variants here, which shows that each form keeps its own list: the
// participle is revealed as SHRUNK alone.
TEST(Questions, AVerbAsksBothFormsAndTakesEitherVariant) {
    auto qs = verbQuestions({{"shrink", "shrank/shrunk", "shrunk"}});
    ASSERT_EQ(qs.size(), 1u);
    const Question& q = qs[0];
    EXPECT_EQ(q.word, "SHRINK");
    ASSERT_EQ(q.forms.size(), 2u);
    EXPECT_EQ(q.forms[0].answer, "SHRANK");
    EXPECT_EQ(q.forms[0].whole, "SHRANK/SHRUNK");
    for (const char* typed : {"SHRANK", "shrunk", "ShRuNk"}) EXPECT_TRUE(q.forms[0].accepts(typed)) << typed;
    // The revealed text with its slash is not itself an answer, and neither is an empty field nor
    // the start of a right word.
    for (const char* typed : {"", "SHRANK/SHRUNK", "SHRINKED", "SHRAN"})
        EXPECT_FALSE(q.forms[0].accepts(typed)) << typed;
    EXPECT_EQ(q.forms[1].whole, "SHRUNK");
}

TEST(Questions, ANounTakesEveryCounterpartTheBankGivesItButExpectsItsOwn) {
    // The order matters: the cases below pick entries by index, and the accepted lists are
    // expected in the order in which the bank first gives each counterpart.
    const std::vector<NounEntry> bank = {
        {"axe", "axes"}, {"axis", "axes"}, {"cactus", "cacti"}, {"cactus", "cactuses"}, {"Swiss", "Swiss"}};
    struct Case {
        bool reversed;
        std::size_t entry;
        const char* word;
        const char* answer;
        std::vector<std::string> accepted;
    };
    // Entries 2 and 3 share the accepted list but expect different answers, CACTI and CACTUSES.
    // Reversed, entry 3 shows CACTUSES, which belongs to one entry, so CACTUS alone is right.
    const Case cases[] = {
        {false, 0, "AXE", "AXES", {"axes"}},
        {false, 2, "CACTUS", "CACTI", {"cacti", "cactuses"}},
        {false, 3, "CACTUS", "CACTUSES", {"cacti", "cactuses"}},
        {true, 0, "AXES", "AXE", {"axe", "axis"}},
        {true, 1, "AXES", "AXIS", {"axe", "axis"}},
        {true, 3, "CACTUSES", "CACTUS", {"cactus"}},
        {true, 4, "SWISS", "SWISS", {"swiss"}},
    };
    for (const Case& c : cases) {
        auto qs = nounQuestions(bank, c.reversed);
        // Questions are built one per entry in bank order, so the entry's index finds its
        // question.
        const Question& q = qs.at(c.entry);
        EXPECT_EQ(q.word, c.word);
        EXPECT_EQ(q.forms.at(0).answer, c.answer) << c.word;
        EXPECT_EQ(q.forms[0].whole, c.answer);
        EXPECT_EQ(q.forms[0].accepted, c.accepted) << c.word;
    }
}

}  // namespace
}  // namespace lx
