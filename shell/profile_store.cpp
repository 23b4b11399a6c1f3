#include "shell/profile_store.h"

#include <array>

namespace lx {

ProfileStore::ProfileStore(Stores& stores) : store_(stores.open(storeName)) {}

void ProfileStore::fillDefaults() {
    bool changed = false;
    // A key holding a value of the wrong type is unusable: it takes its default below,
    // and every other key is kept.
    if (store_.has("nick") && !store_.text("nick")) {
        store_.erase("nick");
        changed = true;
    }
    static constexpr std::array numbers{"score", "best", "consent", "rated", "mute", "update1", "update2"};
    for (const char* key : numbers) {
        if (store_.has(key) && !store_.number(key)) {
            store_.erase(key);
            changed = true;
        }
    }

    // First start: the whole profile.
    if (!store_.has("nick")) {
        store_.set("nick", "GUEST");
        store_.set("score", std::int64_t{0});
        store_.set("best", std::int64_t{0});
        store_.set("consent", std::int64_t{0});
        store_.set("rated", std::int64_t{0});
        store_.flush();
        changed = false;
    }
    // A profile from before the sound setting existed gains it and keeps the rest.
    if (!store_.has("mute")) {
        store_.set("mute", std::int64_t{0});
        store_.flush();
        changed = false;
    }
    // Keys lost to damage come back with their defaults.
    for (const char* key : {"score", "best", "consent", "rated"}) {
        if (!store_.has(key)) {
            store_.set(key, std::int64_t{0});
            changed = true;
        }
    }
    if (changed) store_.flush();
}

}  // namespace lx
