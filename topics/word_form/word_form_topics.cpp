#include "topics/word_form/word_form_topics.h"

#include <memory>

#include "topics/word_form/word_form_topic.h"

namespace lx {

void registerWordFormTopics(ModuleRegistry& registry, Services& services) {
    // Read once for the whole run. A broken entry is left out (the bank test names it);
    // the round plays the rest.
    auto bank = std::make_shared<WordFormBank>();
    bank->verbs = parseVerbs(builtInWordBank("verbs"), "verbs.tsv").entries;
    bank->nouns = parsePlurals(builtInWordBank("plurals"), "plurals.tsv").entries;
    for (WordForm variant : {WordForm::Verbs, WordForm::Plurals}) {
        const TypingRules& rules = typingRulesFor(variant);
        const FrameSettings* frame = wordFormFrameFor(rules.module);
        bool empty = variant == WordForm::Verbs ? bank->verbs.empty() : bank->nouns.empty();
        if (!frame || empty) continue;
        registry.add(std::string(rules.module), [&services, &rules, frame, bank, variant] {
            WordFormBank own;
            if (variant == WordForm::Verbs)
                own.verbs = bank->verbs;
            else
                own.nouns = bank->nouns;
            return std::make_unique<WordFormTopic>(services, *frame, rules, std::move(own));
        });
    }
}

}  // namespace lx
