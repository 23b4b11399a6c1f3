#pragma once
// Where the stores live on disk: one file per store, written whole and atomically, and a
// journal that makes several stores' writes one commit.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lx {

class StoreFiles {
public:
    // What reading a store's file found. A file that is there but cannot be read (no
    // permission, a read error, not a plain file) is not a missing file.
    struct Read {
        enum class Status { Found, Missing, Failed };
        Status status = Status::Missing;
        std::string content;  // the file's bytes, when found
        std::string error;    // why it could not be read, when it failed
    };
    using Entry = std::pair<std::string, std::string>;  // a store's name and its whole content

    virtual ~StoreFiles() = default;
    virtual Read read(const std::string& name) = 0;
    // Writes one store's file. False when it failed (the old file is still whole).
    virtual bool write(const std::string& name, const std::string& content) = 0;
    // Writes several stores as one: whenever the process ends, the next run finds all of
    // them written or none.
    virtual bool writeTogether(const std::vector<Entry>& entries) = 0;
    // Moves a file that cannot be parsed out of the way under a new name, never over another.
    virtual void keepAside(const std::string& name) = 0;
    // Copies the file as it is now under a new name, never over another. True when there is
    // nothing to copy.
    virtual bool keepCopy(const std::string& name) = 0;
};

// Stores as "<name>.json" files in a folder: a temporary file, synced, renamed over the
// old. A commit of several stores first writes all of them to "stores.journal"; a journal
// left by a run that ended mid-commit is completed before anything else is read or written.
class FolderStoreFiles : public StoreFiles {
public:
    enum class Access { ReadWrite, ReadOnly };
    // ReadOnly reads the files and writes nothing at all, not even a journal's completion
    // (for a copy of the game that is not the one in charge of the folder).
    explicit FolderStoreFiles(std::filesystem::path folder, Access access = Access::ReadWrite);

    Read read(const std::string& name) override;
    bool write(const std::string& name, const std::string& content) override;
    bool writeTogether(const std::vector<Entry>& entries) override;
    void keepAside(const std::string& name) override;
    bool keepCopy(const std::string& name) override;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileOf(const std::string& name) const;
    std::filesystem::path journalFile() const { return folder_ / "stores.journal"; }
    // A commit that could not be completed yet: its stores read as it left them, and every
    // write completes it first.
    bool journalPending() const { return !journal_.empty(); }

private:
    bool writable() const { return access_ == Access::ReadWrite; }
    void loadJournal();
    bool completeJournal();
    bool writeFile(const std::string& name, const std::string& content);

    std::filesystem::path folder_;
    Access access_;
    std::vector<Entry> journal_;
};

}  // namespace lx
