#pragma once
// The player's profile: nickname, overall score, the total last submitted, consent,
// rating and sound flags, kept in the store "leximbaSssss".

#include <cstdint>
#include <string>

#include "platform/points.h"
#include "platform/store.h"

namespace lx {

class ProfileStore {
public:
    static constexpr const char* storeName = "leximbaSssss";

    explicit ProfileStore(Stores& stores);

    // Fills what a first start (or a damaged file) lacks, key by key. True when anything
    // changed: the caller writes the store.
    bool fillDefaults();

    Store& store() { return store_; }
    std::string nick() const { return store_.text("nick").value_or("GUEST"); }
    std::int64_t score() const { return readPoints(store_, "score"); }
    std::int64_t best() const { return readPoints(store_, "best"); }
    bool consent() const { return store_.number("consent").value_or(0) == 1; }
    bool rated() const { return store_.number("rated").value_or(0) == 1; }
    bool mute() const { return store_.number("mute").value_or(0) == 1; }

private:
    Store& store_;
};

}  // namespace lx
