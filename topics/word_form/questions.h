#pragma once
// What the typing round asks of each bank entry: the word shown, and for each answer
// field the form expected, how it is revealed and every answer that counts as right.

#include <string>
#include <vector>

#include "topics/word_form/word_bank.h"

namespace lx {

struct AskedForm {
    std::string answer;                            // the expected form, upper case (its main variant)
    std::string whole;                             // as revealed: every variant, upper case, joined by "/"
    std::vector<std::string> accepted;             // the right answers, lower case
    bool accepts(const std::string& typed) const;  // in any case
};

struct Question {
    std::string word;  // shown, upper case
    std::vector<AskedForm> forms;
};

// A verb asks its past simple and its past participle; either variant of a form is right.
std::vector<Question> verbQuestions(const std::vector<VerbEntry>& bank);

// A noun asks its plural, or when `reversed` a plural asks its singular. Every counterpart
// that the bank gives the shown word in that direction is right; the entry's own is the
// one expected and revealed.
std::vector<Question> nounQuestions(const std::vector<NounEntry>& bank, bool reversed);

std::string lowerCase(std::string s);

}  // namespace lx
