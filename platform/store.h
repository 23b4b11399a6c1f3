#pragma once
// Named local stores: key-value maps of numbers, texts and lists of numbers that persist
// across runs. Writes change memory at once; flush() puts the whole store on disk.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lx {

// Where stores live. Each store is one file; writing is atomic (a crash never leaves
// half a file).
class StoreFiles {
public:
    virtual ~StoreFiles() = default;
    virtual std::optional<std::string> read(const std::string& name) = 0;
    virtual bool write(const std::string& name, const std::string& content) = 0;
    // Moves an unreadable file out of the way under a new name, never over another.
    virtual void keepAside(const std::string& name) = 0;
};

// Stores as "<name>.json" files in a folder: a temporary file, synced, renamed over the old.
class FolderStoreFiles : public StoreFiles {
public:
    explicit FolderStoreFiles(std::filesystem::path folder);
    std::optional<std::string> read(const std::string& name) override;
    bool write(const std::string& name, const std::string& content) override;
    void keepAside(const std::string& name) override;
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileOf(const std::string& name) const;

private:
    std::filesystem::path folder_;
};

class Store {
public:
    using List = std::vector<std::int64_t>;

    Store(std::string name, StoreFiles& files);

    const std::string& name() const { return name_; }
    bool has(std::string_view key) const;
    // Nothing when the key is absent or holds another type. A whole number stored beyond
    // the 64-bit range reads as the nearest end of it. Scores go through points.h.
    std::optional<std::int64_t> number(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    // The stored list itself: appending to it changes what the store holds (and marks
    // the store as having pending writes). Null when absent or not a list of numbers.
    List* list(std::string_view key);

    void set(std::string_view key, std::int64_t value);
    void set(std::string_view key, std::string value);
    void set(std::string_view key, const char* value) { set(key, std::string(value)); }
    void setList(std::string_view key, List value);
    void erase(std::string_view key);

    // Writes the whole store to its file. False if that failed (the writes stay pending).
    bool flush();
    bool pending() const;

    // True when the file on disk could not be read at start and was kept aside.
    bool recovered() const { return recovered_; }

private:
    struct Raw {  // a value of a type the game does not use, kept as it was (JSON text)
        std::string json;
    };
    using Value = std::variant<std::int64_t, std::string, List, Raw>;
    std::string serialise() const;
    void load();

    std::string name_;
    StoreFiles& files_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    std::string lastWritten_;  // what the file holds, as far as this store knows
    bool recovered_ = false;
};

// One Store object per name for the whole process.
class Stores {
public:
    explicit Stores(StoreFiles& files) : files_(files) {}
    // Throws std::invalid_argument for a name outside A-Z a-z 0-9 _ - (1 to 64 characters).
    Store& open(std::string_view name);
    static bool validName(std::string_view name);
    // Flushes every store with pending writes (going to the background, exit).
    void flushAll();

private:
    StoreFiles& files_;
    std::map<std::string, std::unique_ptr<Store>, std::less<>> stores_;
};

}  // namespace lx
