#include "platform/store.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace lx {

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

// A whole number written as text, as a JSON number would be written ("5000", "-3",
// "5000.0"); nothing for any other text.
std::optional<std::int64_t> integerOfText(const std::string& t) {
    if (t.empty() || t.size() > 64) return std::nullopt;
    if (!(t.front() == '-' || (t.front() >= '0' && t.front() <= '9')) || t.back() < '0' || t.back() > '9')
        return std::nullopt;
    auto v = nlohmann::json::parse(t, nullptr, false);
    if (!v.is_number()) return std::nullopt;
    return integerOf(v);
}

// Whether no bracket in the JSON text `t` lies deeper than `limit` (brackets inside
// strings are text).
bool withinDepth(const std::string& t, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : t) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// A whole number as a number or as text.
std::optional<std::int64_t> wholeNumberOf(const nlohmann::json& v) {
    if (v.is_string()) return integerOfText(v.get_ref<const std::string&>());
    return integerOf(v);
}

}  // namespace

Store::Store(std::string name, StoreFiles& files) : name_(std::move(name)), files_(files) {
    load();
}

void Store::load() {
    StoreFiles::Read file = files_.read(name_);
    using Status = StoreFiles::Read::Status;
    if (file.status == Status::Failed) {
        // The player's data may be in it: nothing is written over it in this run.
        unreadable_ = true;
        lastWritten_ = serialise();
        return;
    }
    if (file.status == Status::Missing) {
        lastWritten_ = serialise();  // nothing on disk and nothing written: no pending writes
        return;
    }
    nlohmann::json doc;
    if (withinDepth(file.content, maxDepth)) doc = nlohmann::json::parse(file.content, nullptr, false);
    if (!doc.is_object()) {
        files_.keepAside(name_);
        // Where it could not be moved (a full disk), it is copied before the first write
        // takes its place.
        if (files_.read(name_).status != Status::Missing) keepOriginal_ = true;
        recovered_ = true;
        lastWritten_ = serialise();
        return;
    }
    for (auto& [key, v] : doc.items()) {
        if (auto n = integerOf(v)) {
            values_[key] = *n;
        } else if (v.is_string()) {
            values_[key] = v.get<std::string>();
        } else if (v.is_array() &&
                   std::all_of(v.begin(), v.end(), [](auto& e) { return wholeNumberOf(e).has_value(); })) {
            List l;
            l.reserve(v.size());
            for (auto& e : v) l.push_back(*wholeNumberOf(e));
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
    if (auto* t = std::get_if<std::string>(&it->second)) return integerOfText(*t);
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

template <typename T>
void Store::assign(std::string_view key, T value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // The value already held changes nothing: no write becomes due for it.
        if (auto* held = std::get_if<T>(&it->second); held && *held == value) return;
        it->second = std::move(value);
    }
    dirty_ = true;
}

void Store::set(std::string_view key, std::int64_t value) {
    assign(key, value);
}

void Store::set(std::string_view key, std::string value) {
    assign(key, std::move(value));
}

void Store::setList(std::string_view key, List value) {
    assign(key, std::move(value));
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
        auto& slot = doc[entry.first];
        std::visit(
            [&slot](auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Raw>) {
                    slot = nlohmann::ordered_json::parse(x.json, nullptr, false);
                } else {
                    slot = x;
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

void Store::keepOriginal() {
    if (!originalKept_) keepOriginal_ = true;
}

bool Store::flush() {
    if (!owner_) return writeAll(files_, {this});
    bool gathered = owner_->gathering();
    owner_->write({this});
    return gathered || !failing_;
}

bool Store::writeAll(StoreFiles& files, const std::vector<Store*>& stores) {
    // One commit: all of its stores are written, or none. A store whose file could not be
    // read keeps the whole commit from the disk.
    auto fail = [&] {
        for (Store* s : stores) s->failing_ = true;
        return false;
    };
    for (Store* s : stores)
        if (s->unreadable_) return fail();
    // The file as read goes aside before anything changes it; without that copy nothing
    // is written.
    for (Store* s : stores) {
        if (!s->keepOriginal_) continue;
        if (!files.keepCopy(s->name_)) return fail();
        s->keepOriginal_ = false;
        s->originalKept_ = true;
    }
    std::vector<StoreFiles::Entry> entries;
    for (Store* s : stores) entries.emplace_back(s->name_, s->serialise());
    if (!files.writeTogether(entries)) return fail();
    for (std::size_t i = 0; i < stores.size(); ++i) {
        Store* s = stores[i];
        s->failing_ = false;
        s->lastWritten_ = std::move(entries[i].second);
        s->dirty_ = false;
    }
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
    ref.owner_ = this;
    stores_.emplace(std::string(name), std::move(store));
    noteSaving();
    return ref;
}

void Stores::flushAll() {
    // Each store on its own (with the stores it is bound to): one that cannot be written
    // never holds back the others.
    for (auto& [name, store] : stores_)
        if (store->pending()) write({store.get()});
}

Stores::Commit::Commit(Stores& stores) : stores_(stores) {
    ++stores_.gatherDepth_;
}

Stores::Commit::~Commit() {
    if (--stores_.gatherDepth_ > 0) return;
    std::vector<Store*> stores = std::move(stores_.gathered_);
    stores_.gathered_.clear();
    if (!stores.empty()) stores_.write(stores);
}

bool Stores::write(const std::vector<Store*>& stores) {
    auto add = [](std::vector<Store*>& into, Store* s) {
        if (std::find(into.begin(), into.end(), s) == into.end()) into.push_back(s);
    };
    if (gathering()) {
        for (Store* s : stores) add(gathered_, s);
        return true;
    }
    // Stores of a commit that failed are bound together until they are written: what
    // failed together (a round's points in the topic and in the overall score) is never
    // written apart.
    std::vector<Store*> writing;
    for (Store* s : stores) add(writing, s);
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& bond : bonds_) {
            bool meets = std::any_of(bond.begin(), bond.end(), [&](Store* s) {
                return std::find(writing.begin(), writing.end(), s) != writing.end();
            });
            if (!meets) continue;
            for (Store* s : bond) {
                if (std::find(writing.begin(), writing.end(), s) != writing.end()) continue;
                writing.push_back(s);
                grew = true;
            }
        }
    }
    bool ok = Store::writeAll(files_, writing);
    std::erase_if(bonds_, [&](const std::vector<Store*>& bond) {
        return std::find(writing.begin(), writing.end(), bond.front()) != writing.end();
    });
    if (!ok && writing.size() > 1) bonds_.push_back(writing);
    noteSaving();
    return ok;
}

Stores::Saving Stores::saving() const {
    Saving result = Saving::Kept;
    for (auto& [name, store] : stores_) {
        if (store->unreadable()) return Saving::Refused;
        if (store->failing()) result = Saving::Failing;
    }
    return result;
}

void Stores::noteSaving() {
    Saving now = saving();
    if (now == lastSaving_) return;
    lastSaving_ = now;
    if (listener_) {
        auto fn = listener_;  // a copy: the listener may set another
        fn(now);
    }
}

}  // namespace lx
