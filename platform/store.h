#pragma once
// Named local stores: key-value maps of numbers, texts and lists of numbers that persist
// across runs. Writes change memory at once; flush() puts the whole store on disk.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store_files.h"

namespace lx {

class Stores;

class Store {
public:
    using List = std::vector<std::int64_t>;
    // The deepest nesting of brackets a store file may hold: a store is an object of
    // numbers, texts and lists, and a few more levels keep what another version wrote. A
    // file nested deeper is unreadable.
    static constexpr int maxDepth = 8;

    Store(std::string name, StoreFiles& files);

    const std::string& name() const { return name_; }
    bool has(std::string_view key) const;
    // Nothing when the key is absent or holds no whole number. A whole number written as
    // text ("5000") or with a zero fraction (5000.0) is that number; one beyond the 64-bit
    // range reads as the nearest end of it. Scores go through points.h.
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
    // The file as read holds a value that the game had to replace (by its default or its
    // nearest bound): before the first write changes the file, it is copied aside, once per
    // run, so that nothing the player had is ever lost.
    void keepOriginal();

    // Writes the whole store to its file. False if that failed (the writes stay pending).
    // While the store's Stores gathers a commit, the write waits for it (true).
    bool flush();
    bool pending() const;

    // True when the file on disk could not be parsed at start and was kept aside.
    bool recovered() const { return recovered_; }
    // True when the file is there but could not be read: nothing is ever written over it,
    // and the store's writes stay pending for the whole run.
    bool unreadable() const { return unreadable_; }
    // True while the last attempt to write the store failed.
    bool failing() const { return failing_; }

private:
    friend class Stores;
    struct Raw {  // a value of a type the game does not use, kept as it was (JSON text)
        std::string json;
    };
    using Value = std::variant<std::int64_t, std::string, List, Raw>;
    std::string serialise() const;
    void load();
    template <typename T>
    void assign(std::string_view key, T value);
    // Writes `stores` (of one folder) as one commit; true when every one was written.
    static bool writeAll(StoreFiles& files, const std::vector<Store*>& stores);

    std::string name_;
    StoreFiles& files_;
    Stores* owner_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    std::string lastWritten_;  // what the file holds, as far as this store knows
    bool recovered_ = false;
    bool unreadable_ = false;
    bool failing_ = false;
    bool keepOriginal_ = false;  // a copy of the file as read is due before the next write
    bool originalKept_ = false;  // that copy was made in this run
};

// One Store object per name for the whole process.
class Stores {
public:
    // Whether what the player does is being saved.
    enum class Saving {
        Kept,     // every write succeeds
        Failing,  // a write failed (a full disk, a read-only folder): it is tried again
        Refused,  // a store's file could not be read, so nothing is written over it
    };

    explicit Stores(StoreFiles& files) : files_(files) {}
    // Throws std::invalid_argument for a name outside A-Z a-z 0-9 _ - (1 to 64 characters).
    Store& open(std::string_view name);
    static bool validName(std::string_view name);
    // Flushes every store with pending writes (going to the background, exit).
    void flushAll();

    // While a Commit lives, flushes wait; when the last one ends, every store flushed
    // meanwhile is written in one commit: after a crash at any moment, all or none.
    class Commit {
    public:
        explicit Commit(Stores& stores);
        ~Commit();
        Commit(const Commit&) = delete;
        Commit& operator=(const Commit&) = delete;

    private:
        Stores& stores_;
    };
    [[nodiscard]] Commit together() { return Commit(*this); }

    Saving saving() const;
    // Told each time saving() changes.
    void setSavingListener(std::function<void(Saving)> listener) { listener_ = std::move(listener); }

private:
    friend class Store;
    bool gathering() const { return gatherDepth_ > 0; }
    // Writes `stores` as one commit, or gathers them while a Commit lives.
    bool write(const std::vector<Store*>& stores);
    void noteSaving();

    StoreFiles& files_;
    std::map<std::string, std::unique_ptr<Store>, std::less<>> stores_;
    int gatherDepth_ = 0;
    std::vector<Store*> gathered_;
    std::vector<std::vector<Store*>> bonds_;  // stores of failed commits, to be written together
    Saving lastSaving_ = Saving::Kept;
    std::function<void(Saving)> listener_;
};

}  // namespace lx
