#pragma once
// What a second copy of the game shows instead of the game: the game is already running.
// Closing the notice (or the back key) leaves this copy, which writes nothing.

#include "platform/services.h"
#include "platform/ui/notice.h"

namespace lx {

class AlreadyRunning : public Node {
public:
    explicit AlreadyRunning(Services& services);
    ui::Notice& notice() { return *notice_; }

private:
    ui::Notice* notice_ = nullptr;
};

}  // namespace lx
