/*
 * Turns each bank entry into one question, in bank order, so the question at index i belongs to
 * entry i. Words to show are made upper case and accepted answers lower case; accepts lowers the
 * typed text before it searches them, so a change of case on one side needs the same on the other.
 */
#include "topics/word_form/questions.h"

#include <algorithm>
#include <map>

#include "platform/node.h"

namespace lx {

std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool AskedForm::accepts(const std::string& typed) const {
    return std::find(accepted.begin(), accepted.end(), lowerCase(typed)) != accepted.end();
}

std::vector<Question> verbQuestions(const std::vector<VerbEntry>& bank) {
    std::vector<Question> out;
    out.reserve(bank.size());
    for (const VerbEntry& e : bank) {
        Question q{upperCase(e.base), {}};
        for (const std::string* form : {&e.past, &e.participle}) {
            auto variants = variantsOf(*form);
            // The first variant is the one expected: "shrank/shrunk" gives the answer SHRANK, the
            // whole SHRANK/SHRUNK and both words as accepted.
            AskedForm f{upperCase(variants.front()), upperCase(*form), {}};
            for (auto& v : variants) f.accepted.push_back(lowerCase(v));
            q.forms.push_back(std::move(f));
        }
        out.push_back(std::move(q));
    }
    return out;
}

std::vector<Question> nounQuestions(const std::vector<NounEntry>& bank, bool reversed) {
    auto shown = [reversed](const NounEntry& e) -> const std::string& {
        return reversed ? e.plural : e.singular;
    };
    auto asked = [reversed](const NounEntry& e) -> const std::string& {
        return reversed ? e.singular : e.plural;
    };
    // Every counterpart of each shown word, in the order the bank gives them.
    std::map<std::string, std::vector<std::string>> counterparts;
    // This pass must finish before any question is built, because a later entry can add a
    // counterpart to an earlier word: reversed, "axes" gathers "axe" and then "axis".
    for (const NounEntry& e : bank) {
        auto& list = counterparts[lowerCase(shown(e))];
        std::string answer = lowerCase(asked(e));
        if (std::find(list.begin(), list.end(), answer) == list.end()) list.push_back(answer);
    }
    std::vector<Question> out;
    out.reserve(bank.size());
    for (const NounEntry& e : bank) {
        std::string answer = upperCase(asked(e));
        out.push_back({upperCase(shown(e)), {{answer, answer, counterparts[lowerCase(shown(e))]}}});
    }
    return out;
}

}  // namespace lx
