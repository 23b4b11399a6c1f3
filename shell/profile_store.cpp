#include "shell/profile_store.h"

namespace lx {

ProfileStore::ProfileStore(Stores& stores) : store_(stores.open(storeName)) {}

void ProfileStore::fillDefaults() {
    // A key that is missing or holds a value of the wrong type takes its default alone;
    // every other key keeps its value. So a first start (no nickname at all) gains the whole
    // default profile, and a damaged key never costs the player the rest of it.
    bool changed = false;
    if (!store_.text("nick")) {
        store_.set("nick", "GUEST");
        changed = true;
    }
    for (const char* key : {"score", "best", "consent", "rated", "mute"}) {
        if (!store_.number(key)) {
            store_.set(key, std::int64_t{0});
            changed = true;
        }
    }
    // A score out of bounds is kept as its nearest bound.
    for (const char* key : {"score", "best"}) changed = boundStoredPoints(store_, key) || changed;
    // The update notice's marks are present or absent: an unusable one counts as absent.
    for (const char* key : {"update1", "update2"}) {
        if (store_.has(key) && !store_.number(key)) {
            store_.erase(key);
            changed = true;
        }
    }
    if (changed) store_.flush();
}

}  // namespace lx
