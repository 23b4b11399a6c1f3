#pragma once
// The shake: a control shaken for a number of display frames with a greatest amount
// jumps each frame to its start position plus a uniform random offset of up to half the
// current amplitude on each axis. Shaking a control that still shakes adds frames to it
// from where it stands. Destroying the shaker stops every shake it runs.

#include <map>

#include "platform/handle.h"
#include "platform/node.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace lx {

class Shaker {
public:
    Shaker(Scheduler& scheduler, Random& random) : scheduler_(scheduler), random_(random) {}

    void shake(Node& target, int frames, float amount);
    void stopAll() { shakes_.clear(); }
    // A control that moved while it shakes goes on shaking about its new place.
    void moveStart(Node& target, Point start);

private:
    struct State {
        NodeRef target;
        int time = 0;
        float max = 0;
        Point start;
        Handle frame;
    };
    void step(Node* key);

    Scheduler& scheduler_;
    Random& random_;
    std::map<Node*, State> shakes_;
};

}  // namespace lx
