#include "platform/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/synth.h"
#include "platform/web/browser.h"

namespace lx::web {

// ---- WebApplication

namespace {
std::int64_t pageMillis() {
    return static_cast<std::int64_t>(emscripten_get_now());
}

// A value under `key`; Missing when there is none, Failed when the storage refused it.
StoreFiles::Read readKey(const std::string& key) {
    int failed = 0;
    char* value = lx_storage_get(key.c_str(), &failed);
    if (!value) {
        if (failed) return {StoreFiles::Read::Status::Failed, {}, "the browser refused to read its storage"};
        return {};
    }
    StoreFiles::Read r{StoreFiles::Read::Status::Found, value, {}};
    std::free(value);
    return r;
}

// Puts `content` under "leximba/<stem>-<time>[-n].json", never over another value.
bool placeUnderNewKey(const std::string& stem, const std::string& content) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (int i = 0; i < 10000; ++i) {
        std::string to =
            "leximba/" + stem + "-" + std::to_string(stamp) + (i ? "-" + std::to_string(i) : "") + ".json";
        if (lx_storage_has(to.c_str())) continue;
        return lx_storage_set(to.c_str(), content.c_str()) != 0;
    }
    return false;
}
}  // namespace

WebApplication::WebApplication(Stores& stores) : DeviceApplication(stores, pageMillis()) {}

std::int64_t WebApplication::realMillis() const {
    return pageMillis();
}

void WebApplication::setTextInput(bool on) {
    lx_set_text_input(on ? 1 : 0);
}

// ---- LocalStoreFiles

bool LocalStoreFiles::mayWrite() {
    return lx_profile_held() != 0;
}

void LocalStoreFiles::takeCharge() {
    journal_.clear();
    if (!mayWrite()) return;
    Read r = readKey(journalKey);
    if (r.status != Read::Status::Found) return;
    // One value, so whole or absent; one that does not parse was damaged from outside and
    // is kept aside rather than trusted.
    auto doc = nlohmann::json::parse(r.content, nullptr, false);
    bool ok = doc.is_object() && doc.contains("stores") && doc["stores"].is_object();
    std::vector<Entry> entries;
    if (ok) {
        for (auto it = doc["stores"].begin(); it != doc["stores"].end(); ++it) {
            if (!Stores::validName(it.key()) || !it.value().is_string()) {
                ok = false;
                break;
            }
            entries.emplace_back(it.key(), it.value().get<std::string>());
        }
    }
    if (!ok) {
        if (placeUnderNewKey("stores.journal.unreadable", r.content)) lx_storage_remove(journalKey);
        return;
    }
    journal_ = std::move(entries);
    completeJournal();
}

std::string LocalStoreFiles::keyOf(const std::string& name) {
    return "leximba/" + name + ".json";
}

bool LocalStoreFiles::completeJournal() {
    if (journal_.empty()) return true;
    if (!mayWrite()) return false;
    // Writing a journal's stores again is harmless: each gets the content it committed.
    for (auto& entry : journal_)
        if (!lx_storage_set(keyOf(entry.first).c_str(), entry.second.c_str())) return false;
    lx_storage_remove(journalKey);
    journal_.clear();
    return true;
}

StoreFiles::Read LocalStoreFiles::read(const std::string& name) {
    // A commit that is not complete in the storage yet is what the stores hold.
    for (auto& entry : journal_)
        if (entry.first == name) return Read{Read::Status::Found, entry.second, {}};
    return readKey(keyOf(name));
}

bool LocalStoreFiles::write(const std::string& name, const std::string& content) {
    // Nothing newer is written while an older commit could still be completed over it.
    if (!mayWrite() || !completeJournal()) return false;
    return lx_storage_set(keyOf(name).c_str(), content.c_str()) != 0;
}

bool LocalStoreFiles::writeTogether(const std::vector<Entry>& entries) {
    if (entries.size() == 1) return write(entries[0].first, entries[0].second);
    if (!mayWrite() || !completeJournal()) return false;
    if (entries.empty()) return true;
    nlohmann::json doc = {{"stores", nlohmann::json::object()}};
    for (auto& entry : entries) doc["stores"][entry.first] = entry.second;
    std::string journal = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!lx_storage_set(journalKey, journal.c_str())) return false;
    // From here the commit is made: what is not written now is written before anything
    // else, on this page or the next.
    journal_ = entries;
    return completeJournal();
}

void LocalStoreFiles::keepAside(const std::string& name) {
    if (!mayWrite()) return;
    Read r = readKey(keyOf(name));
    if (r.status != Read::Status::Found) return;
    // Only once the copy is safe does the unreadable value go; if the storage is full,
    // it stays where it is (and the store starts empty over it all the same).
    if (placeUnderNewKey(name + ".unreadable", r.content)) lx_storage_remove(keyOf(name).c_str());
}

bool LocalStoreFiles::keepCopy(const std::string& name) {
    if (!mayWrite()) return false;
    Read r = readKey(keyOf(name));
    if (r.status == Read::Status::Missing) return true;
    if (r.status != Read::Status::Found) return false;
    return placeUnderNewKey(name + ".before-repair", r.content);
}

// ---- WebHttp

WebHttp::~WebHttp() {
    for (auto& [id, r] : requests_) lx_fetch_cancel(id);
}

Handle WebHttp::get(const std::string& url, Done done) {
    return start(url, nullptr, std::move(done));
}

Handle WebHttp::post(const std::string& url, const UrlVars& form, Done done) {
    std::string body = form.encode();
    return start(url, &body, std::move(done));
}

Handle WebHttp::start(const std::string& url, const std::string* form, Done done) {
    int id = nextId_++;
    auto token = std::make_shared<CancelToken>();
    std::weak_ptr<int> alive = alive_;
    token->onCancel = [this, alive, id] {
        if (alive.expired()) return;
        lx_fetch_cancel(id);
        requests_.erase(id);
    };
    requests_.emplace(id, Request{token, std::move(done)});
    lx_fetch(id, url.c_str(), form ? form->c_str() : nullptr, timeoutMs);
    return Handle(token);
}

void WebHttp::answer(int id, int status, std::string body, const std::string& error) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    Request request = std::move(it->second);
    requests_.erase(it);
    if (request.token->cancelled) return;
    request.token->finished = true;
    HttpResult r;
    r.status = status;
    if (!error.empty()) {
        r.status = 0;
        r.error = error;
    } else if (body.size() > Http::maxBody) {
        r.error = "the answer is larger than " + std::to_string(Http::maxBody) + " bytes";
    } else if (status < 200 || status > 299) {
        r.error = "HTTP status " + std::to_string(status);
        r.body = std::move(body);
    } else {
        r.ok = true;
        r.body = std::move(body);
    }
    if (request.done) request.done(r);
}

// ---- WebLinks

WebLinks::WebLinks(Node& root, const TextMetrics& metrics, Scheduler& scheduler, Tweens& tweens)
    : toast_(root, metrics, scheduler, tweens) {}

void WebLinks::open(const std::string& address) {
    lx_open(address.c_str());
}

void WebLinks::share(const std::string& shortText, const std::optional<std::string>&,
                     const std::string& longText) {
    // The long text stands on its own; the short one is the sheet's subject line.
    lx_share(shortText.c_str(), (longText.empty() ? shortText : longText).c_str());
}

void WebLinks::shared(int how) {
    if (how == 2) toast_.show(copiedText);
    if (how == 0) toast_.show(notCopiedText, false);
}

// ---- WebSound

void WebSound::start(int sampleRate) {
    if (ready_ || sampleRate <= 0) return;
    names_ = effectNames();
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::vector<std::int16_t> samples = synthesise(names_[i], sampleRate);
        lx_sound_buffer(static_cast<int>(i), samples.data(), static_cast<int>(samples.size()));
    }
    ready_ = true;
}

Handle WebSound::play(std::string_view effect, double volume, int furtherPlays, int startMs) {
    if (!ready_) return {};
    auto it = std::find(names_.begin(), names_.end(), effect);
    if (it == names_.end()) return {};
    double v = std::clamp(volume, 0.0, 2.0);
    int id = lx_sound_play(static_cast<int>(it - names_.begin()), v * global_, std::max(0, furtherPlays) + 1,
                           std::max(0, startMs) / 1000.0);
    if (id == 0) return {};
    auto token = std::make_shared<CancelToken>();
    std::weak_ptr<int> alive = alive_;
    token->onCancel = [this, alive, id] {
        if (alive.expired()) return;
        lx_sound_stop(id);
        playing_.erase(id);
    };
    playing_[id] = Playing{token, v};
    return Handle(token);
}

void WebSound::ended(int id) {
    auto it = playing_.find(id);
    if (it == playing_.end()) return;
    if (auto t = it->second.token.lock()) t->finished = true;
    playing_.erase(it);
}

void WebSound::setGlobalVolume(double v) {
    global_ = std::clamp(v, 0.0, 1.0);
    for (auto& [id, p] : playing_) lx_sound_gain(id, p.volume * global_);
}

void WebSound::stopAll() {
    auto playing = std::move(playing_);
    playing_.clear();
    for (auto& [id, p] : playing) {
        lx_sound_stop(id);
        if (auto t = p.token.lock()) t->finished = true;
    }
}

}  // namespace lx::web
