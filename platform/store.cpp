#include "platform/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace lx {
namespace fs = std::filesystem;

// ---- files ----

FolderStoreFiles::FolderStoreFiles(fs::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
}

fs::path FolderStoreFiles::fileOf(const std::string& name) const {
    return folder_ / (name + ".json");
}

std::optional<std::string> FolderStoreFiles::read(const std::string& name) {
    std::ifstream in(fileOf(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool FolderStoreFiles::write(const std::string& name, const std::string& content) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    fs::path target = fileOf(name);
    fs::path temp = folder_ / (name + ".json.tmp");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        fs::remove(temp, ec);
        return false;
    }
    syncFolder(folder_);
    return true;
}

void FolderStoreFiles::keepAside(const std::string& name) {
    fs::path from = fileOf(name);
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (int i = 0; i < 10000; ++i) {
        fs::path to = folder_ / (name + ".unreadable-" + std::to_string(stamp) +
                                 (i ? "-" + std::to_string(i) : "") + ".json");
        std::error_code ec;
        if (fs::exists(to, ec)) continue;
        // link + unlink never replaces an existing file, unlike rename.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            syncFolder(folder_);
            return;
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system: rename, having checked the name is free.
        if (!fs::exists(to, ec) && std::rename(from.c_str(), to.c_str()) == 0) syncFolder(folder_);
        return;
    }
}

// ---- store ----

namespace {

// A stored whole number, saturated to the range the game holds: a value written beyond it
// (a number above the signed 64-bit range, or one written with an exponent) reads as the
// nearest end, never wrapped. A number with a fraction is not a whole number.
std::optional<std::int64_t> integerOf(const nlohmann::json& v) {
    constexpr auto high = std::numeric_limits<std::int64_t>::max();
    constexpr auto low = std::numeric_limits<std::int64_t>::min();
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(high) ? high : static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (!v.is_number_float()) return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // 2^63 is exact as a double; everything below it converts exactly.
    if (d >= 9223372036854775808.0) return high;
    if (d <= -9223372036854775808.0) return low;
    return static_cast<std::int64_t>(d);
}

}  // namespace

Store::Store(std::string name, StoreFiles& files) : name_(std::move(name)), files_(files) {
    load();
}

void Store::load() {
    auto content = files_.read(name_);
    if (!content) {
        lastWritten_ = serialise();  // nothing on disk and nothing written: no pending writes
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(*content, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        files_.keepAside(name_);
        recovered_ = true;
        return;
    }
    for (auto& [key, v] : doc.items()) {
        if (auto n = integerOf(v)) {
            values_[key] = *n;
        } else if (v.is_string()) {
            values_[key] = v.get<std::string>();
        } else if (v.is_array() &&
                   std::all_of(v.begin(), v.end(), [](auto& e) { return integerOf(e).has_value(); })) {
            List l;
            for (auto& e : v) l.push_back(*integerOf(e));
            values_[key] = std::move(l);
        } else {
            values_[key] = Raw{v.dump()};
        }
    }
    lastWritten_ = serialise();
}

bool Store::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<std::int64_t> Store::number(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<std::int64_t>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<std::string> Store::text(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::nullopt;
}

Store::List* Store::list(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    return std::get_if<List>(&it->second);
}

void Store::set(std::string_view key, std::int64_t value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}

void Store::set(std::string_view key, std::string value) {
    values_[std::string(key)] = std::move(value);
    dirty_ = true;
}

void Store::setList(std::string_view key, List value) {
    values_[std::string(key)] = std::move(value);
    dirty_ = true;
}

void Store::erase(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

std::string Store::serialise() const {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (auto& entry : values_) {
        const std::string& key = entry.first;  // a plain name: older compilers capture no bindings
        std::visit(
            [&](auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Raw>) {
                    doc[key] = nlohmann::ordered_json::parse(x.json, nullptr, false);
                } else {
                    doc[key] = x;
                }
            },
            entry.second);
    }
    // Text that is not UTF-8 is saved with replacement characters rather than failing the flush.
    return doc.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool Store::pending() const {
    // Lists are handed out by reference, so a change to one shows only in the content.
    return dirty_ || serialise() != lastWritten_;
}

bool Store::flush() {
    std::string content = serialise();
    if (!files_.write(name_, content)) return false;
    lastWritten_ = std::move(content);
    dirty_ = false;
    return true;
}

// ---- registry ----

bool Stores::validName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

Store& Stores::open(std::string_view name) {
    if (!validName(name)) throw std::invalid_argument("store name not allowed: " + std::string(name));
    auto it = stores_.find(name);
    if (it != stores_.end()) return *it->second;
    auto store = std::make_unique<Store>(std::string(name), files_);
    Store& ref = *store;
    stores_.emplace(std::string(name), std::move(store));
    return ref;
}

void Stores::flushAll() {
    for (auto& [name, store] : stores_)
        if (store->pending()) store->flush();
}

}  // namespace lx
