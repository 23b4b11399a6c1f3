#include "shell/profile_store.h"

namespace lx {

ProfileStore::ProfileStore(Stores& stores) : store_(stores.open(storeName)) {}

bool ProfileStore::fillDefaults() {
    // A key that is missing or holds a value of the wrong type takes its default alone;
    // every other key keeps its value. So a first start (no nickname at all) gains the whole
    // default profile, and a damaged key never costs the player the rest of it. A value
    // that gives way is kept in a copy of the file as it was.
    bool changed = false;
    auto fill = [&](const char* key, auto value) {
        if (store_.has(key)) store_.keepOriginal();
        store_.set(key, value);
        changed = true;
    };
    if (!store_.text("nick")) fill("nick", "GUEST");
    for (const char* key : {"score", "best", "consent", "rated", "mute"})
        if (!store_.number(key)) fill(key, std::int64_t{0});
    // A score out of bounds is kept as its nearest bound.
    for (const char* key : {"score", "best"}) changed = boundStoredPoints(store_, key) || changed;
    // The update notice's marks are present or absent: an unusable one counts as absent.
    for (const char* key : {"update1", "update2"}) {
        if (store_.has(key) && !store_.number(key)) {
            store_.keepOriginal();
            store_.erase(key);
            changed = true;
        }
    }
    return changed;
}

}  // namespace lx
