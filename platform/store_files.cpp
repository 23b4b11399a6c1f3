#include "platform/store_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/store.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `content` to `temp`, synced; false (and no temporary file left) when that failed.
bool writeSynced(const fs::path& temp, const std::string& content) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// The whole file through one descriptor: a missing file is Missing, anything else that
// keeps it from being read (permission, an I/O error, a folder or a pipe in its place) is
// Failed. A pipe is never waited on.
StoreFiles::Read readWhole(const fs::path& path) {
    using Status = StoreFiles::Read::Status;
    StoreFiles::Read r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.status = errno == ENOENT ? Status::Missing : Status::Failed;
        r.error = std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.status = Status::Failed;
        r.error = "not a plain file";
        ::close(fd);
        return r;
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = Status::Failed;
            r.error = std::strerror(errno);
            r.content.clear();
            ::close(fd);
            return r;
        }
        r.content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.status = Status::Found;
    return r;
}

// Places `from` under the first free name "<stem>-<seconds>[-n].json" beside it, never
// over another file: by a hard link (which fails on an existing name) and, where the file
// system has none, by a rename after checking the name is free. `move` removes `from`.
bool placeUnderNewName(const fs::path& folder, const fs::path& from, const std::string& stem, bool move) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (int i = 0; i < 10000; ++i) {
        fs::path to =
            folder / (stem + "-" + std::to_string(stamp) + (i ? "-" + std::to_string(i) : "") + ".json");
        std::error_code ec;
        if (fs::exists(to, ec)) continue;
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (move) ::unlink(from.c_str());
            syncFolder(folder);
            return true;
        }
        if (errno == EEXIST) continue;
        if (fs::exists(to, ec) || std::rename(from.c_str(), to.c_str()) != 0) return false;
        syncFolder(folder);
        return true;
    }
    return false;
}

}  // namespace

FolderStoreFiles::FolderStoreFiles(fs::path folder, Access access)
    : folder_(std::move(folder)), access_(access) {
    std::error_code ec;
    if (writable()) fs::create_directories(folder_, ec);
    loadJournal();
    if (writable()) completeJournal();
}

fs::path FolderStoreFiles::fileOf(const std::string& name) const {
    return folder_ / (name + ".json");
}

void FolderStoreFiles::loadJournal() {
    Read r = readWhole(journalFile());
    if (r.status != Read::Status::Found) return;
    // Written whole by a rename, a journal is complete or absent; one that does not parse
    // was damaged from outside and is kept aside rather than trusted.
    std::vector<Entry> entries;
    auto doc = nlohmann::json::parse(r.content, nullptr, false);
    bool ok = doc.is_object() && doc.contains("stores") && doc["stores"].is_object();
    if (ok) {
        for (auto& [name, content] : doc["stores"].items()) {
            if (!Stores::validName(name) || !content.is_string()) {
                ok = false;
                break;
            }
            entries.emplace_back(name, content.get<std::string>());
        }
    }
    if (!ok) {
        if (writable()) placeUnderNewName(folder_, journalFile(), "stores.journal.unreadable", true);
        return;
    }
    journal_ = std::move(entries);
}

bool FolderStoreFiles::completeJournal() {
    if (journal_.empty()) return true;
    if (!writable()) return false;
    // Writing a journal's stores again is harmless: each gets the content it committed.
    for (auto& [name, content] : journal_)
        if (!writeFile(name, content)) return false;
    if (::unlink(journalFile().c_str()) != 0 && errno != ENOENT) return false;
    syncFolder(folder_);
    journal_.clear();
    return true;
}

StoreFiles::Read FolderStoreFiles::read(const std::string& name) {
    // A commit that is not complete on disk yet is what the stores hold.
    for (auto& [n, content] : journal_)
        if (n == name) return Read{Read::Status::Found, content, {}};
    return readWhole(fileOf(name));
}

bool FolderStoreFiles::writeFile(const std::string& name, const std::string& content) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    fs::path temp = folder_ / (name + ".json.tmp");
    if (!writeSynced(temp, content)) return false;
    if (std::rename(temp.c_str(), fileOf(name).c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder_);
    return true;
}

bool FolderStoreFiles::write(const std::string& name, const std::string& content) {
    // Nothing newer is written while an older commit could still be completed over it.
    if (!writable() || !completeJournal()) return false;
    return writeFile(name, content);
}

bool FolderStoreFiles::writeTogether(const std::vector<Entry>& entries) {
    if (entries.size() == 1) return write(entries[0].first, entries[0].second);
    if (!writable() || !completeJournal()) return false;
    if (entries.empty()) return true;
    nlohmann::json doc = {{"stores", nlohmann::json::object()}};
    for (auto& [name, content] : entries) doc["stores"][name] = content;
    fs::path temp = folder_ / "stores.journal.tmp";
    // Text that is not UTF-8 was already replaced when each store was serialised.
    if (!writeSynced(temp, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) return false;
    if (std::rename(temp.c_str(), journalFile().c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder_);
    // From here the commit is made: what is not written now is written before anything
    // else, in this run or the next.
    journal_ = entries;
    return completeJournal();
}

void FolderStoreFiles::keepAside(const std::string& name) {
    if (!writable()) return;
    placeUnderNewName(folder_, fileOf(name), name + ".unreadable", true);
}

bool FolderStoreFiles::keepCopy(const std::string& name) {
    if (!writable()) return false;
    Read r = readWhole(fileOf(name));
    if (r.status == Read::Status::Missing) return true;
    if (r.status != Read::Status::Found) return false;
    fs::path temp = folder_ / (name + ".json.copy.tmp");
    if (!writeSynced(temp, r.content)) return false;
    bool placed = placeUnderNewName(folder_, temp, name + ".before-repair", true);
    if (!placed) ::unlink(temp.c_str());
    return placed;
}

}  // namespace lx
