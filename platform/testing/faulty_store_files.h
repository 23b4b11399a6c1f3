#pragma once
// Store files that fail on request, as a device's do: a file without read permission, a
// full disk.

#include <set>
#include <string>

#include "platform/store_files.h"

namespace lx::testing {

class FaultyStoreFiles : public StoreFiles {
public:
    explicit FaultyStoreFiles(StoreFiles& inner) : inner_(inner) {}

    // Reads of these stores fail as a file without read permission does.
    std::set<std::string> unreadable;
    // Every write fails, as on a full disk or in a read-only folder (the files stay whole).
    bool failWrites = false;
    int writesDone() const { return writes_; }

    Read read(const std::string& name) override;
    bool write(const std::string& name, const std::string& content) override;
    bool writeTogether(const std::vector<Entry>& entries) override;
    void keepAside(const std::string& name) override;
    bool keepCopy(const std::string& name) override;

private:
    StoreFiles& inner_;
    int writes_ = 0;
};

}  // namespace lx::testing
