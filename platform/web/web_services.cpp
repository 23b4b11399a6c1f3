#include "platform/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/synth.h"
#include "platform/web/browser.h"

namespace lx::web {

// ---- WebApplication

WebApplication::WebApplication(Stores& stores) : DeviceApplication(stores), start_(emscripten_get_now()) {}

std::int64_t WebApplication::millisSinceStart() const {
    return static_cast<std::int64_t>(emscripten_get_now() - start_);
}

void WebApplication::setTextInput(bool on) {
    lx_set_text_input(on ? 1 : 0);
}

// ---- LocalStoreFiles

std::string LocalStoreFiles::keyOf(const std::string& name) {
    return "leximba/" + name + ".json";
}

std::optional<std::string> LocalStoreFiles::read(const std::string& name) {
    char* value = lx_storage_get(keyOf(name).c_str());
    if (!value) return std::nullopt;
    std::string content(value);
    std::free(value);
    return content;
}

bool LocalStoreFiles::write(const std::string& name, const std::string& content) {
    return lx_storage_set(keyOf(name).c_str(), content.c_str()) != 0;
}

void LocalStoreFiles::keepAside(const std::string& name) {
    auto content = read(name);
    if (!content) return;
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (int i = 0; i < 10000; ++i) {
        std::string to = "leximba/" + name + ".unreadable-" + std::to_string(stamp) +
                         (i ? "-" + std::to_string(i) : "") + ".json";
        if (lx_storage_has(to.c_str())) continue;
        // Only once the copy is safe does the unreadable value go; if the storage is full,
        // it stays where it is (and the store starts empty over it all the same).
        if (lx_storage_set(to.c_str(), content->c_str())) lx_storage_remove(keyOf(name).c_str());
        return;
    }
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
