#pragma once
// A round's lives: a count that a wrong answer lowers, shown on the round's counter text
// and on its life icons (icon k is shown while at least k lives are left).

#include <vector>

#include "platform/node.h"

namespace lx {

class Lives {
public:
    // Starts a round with `count` lives, shown on `counter` (may be null) and `icons`.
    void reset(int count, TextField* counter = nullptr, std::vector<NodeRef> icons = {});
    // One life goes; true when none is left.
    bool lose();
    int left() const { return left_; }

private:
    void show();

    int left_ = 0;
    NodeRef counter_;
    std::vector<NodeRef> icons_;
};

}  // namespace lx
