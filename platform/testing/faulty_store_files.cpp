#include "platform/testing/faulty_store_files.h"

namespace lx::testing {

StoreFiles::Read FaultyStoreFiles::read(const std::string& name) {
    if (unreadable.count(name)) return Read{Read::Status::Failed, {}, "Permission denied"};
    return inner_.read(name);
}

bool FaultyStoreFiles::write(const std::string& name, const std::string& content) {
    if (failWrites) return false;
    ++writes_;
    return inner_.write(name, content);
}

bool FaultyStoreFiles::writeTogether(const std::vector<Entry>& entries) {
    if (failWrites) return false;
    ++writes_;
    return inner_.writeTogether(entries);
}

void FaultyStoreFiles::keepAside(const std::string& name) {
    if (!failWrites) inner_.keepAside(name);
}

bool FaultyStoreFiles::keepCopy(const std::string& name) {
    return !failWrites && inner_.keepCopy(name);
}

}  // namespace lx::testing
