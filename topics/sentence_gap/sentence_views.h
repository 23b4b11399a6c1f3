#pragma once
// The two views of a sentence: the question (gaps shown as "__") and the completed
// sentence (gaps filled with the answer), both with the gaps highlighted.

#include <string>
#include <vector>

#include "platform/node.h"
#include "topics/sentence_gap/bank.h"

namespace lx {

struct SentenceView {
    std::vector<TextSpan> spans;
    int gaps = 0;
    std::string plain() const;
};

// `sentence` and `answer` upper-cased already. White space runs are folded to one space.
SentenceView questionView(const std::string& sentence, const std::string& answer, GapKind gap, Colour text,
                          Colour highlight);
SentenceView completedView(const std::string& sentence, const std::string& answer, GapKind gap, Colour text,
                           Colour highlight);

}  // namespace lx
