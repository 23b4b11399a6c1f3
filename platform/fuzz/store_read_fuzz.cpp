// Any bytes at all in a store's file must read as a store or as a file kept aside (and
// then an empty store), never crash or hang; what the store then writes must read back
// to the very same store, within the nesting a store allows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/points.h"
#include "platform/store.h"

namespace {

// Store files in memory.
class MemoryFiles : public lx::StoreFiles {
public:
    std::map<std::string, std::string> files, aside;
    Read read(const std::string& name) override {
        auto it = files.find(name);
        if (it == files.end()) return {};
        return Read{Read::Status::Found, it->second, {}};
    }
    bool write(const std::string& name, const std::string& content) override {
        files[name] = content;
        return true;
    }
    bool writeTogether(const std::vector<Entry>& entries) override {
        for (auto& [name, content] : entries) files[name] = content;
        return true;
    }
    void keepAside(const std::string& name) override {
        aside[name] = files[name];
        files.erase(name);
    }
    bool keepCopy(const std::string&) override { return true; }
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFiles first;
    first.files["profile"] = bytes;
    lx::Stores stores(first);
    lx::Store& s = stores.open("profile");
    if (s.recovered()) {
        check(first.aside["profile"] == bytes && !first.files.count("profile"));
        check(!s.has("score") && !s.has("nick"));
    }
    // Whatever was read, the readers of points stay within bounds.
    for (const char* key : {"score", "best", "total", "g1", "nick", "progress1"}) {
        std::int64_t p = lx::readPoints(s, key);
        check(p >= 0 && p <= lx::maxPoints);
        (void)s.text(key);
        if (auto* list = s.list(key)) lx::boundPointsList(*list);
    }
    lx::addStoredPoints(s, "score", 1);
    check(s.flush());
    const std::string written = first.files["profile"];

    // The written store reads back whole and writes the same bytes again.
    MemoryFiles second;
    second.files["profile"] = written;
    lx::Stores again(second);
    lx::Store& r = again.open("profile");
    check(!r.recovered() && !r.unreadable());
    check(lx::readPoints(r, "score") == lx::readPoints(s, "score"));
    check(r.flush());
    check(second.files["profile"] == written);
    return 0;
}
