#include "platform/sdl/curl_http.h"

#include <vector>

namespace lx::sdl {

struct CurlHttp::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<CancelToken> token;
    Done done;
    std::string body;
    std::string form;  // curl reads the POST body from here while the transfer runs
    bool tooLarge = false;
    std::string unstarted;  // why it could not be started
    char error[CURL_ERROR_SIZE] = {};

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->body.size() + n > Http::maxBody) {
            t->tooLarge = true;
            return 0;  // stops the transfer
        }
        t->body.append(data, n);
        return n;
    }
};

CurlHttp::CurlHttp(Options options) : options_(std::move(options)) {}

CurlHttp::~CurlHttp() {
    if (!curl_) return;
    for (auto& [easy, t] : transfers_) {
        curl_->multi_remove_handle(multi_, easy);
        curl_->easy_cleanup(easy);
    }
    transfers_.clear();
    if (multi_) curl_->multi_cleanup(multi_);
    curl_->global_cleanup();
}

bool CurlHttp::ready() {
    if (!tried_) {
        tried_ = true;
        curl_ = CurlLibrary::load(options_.libraryNames, &notReady_);
        if (curl_) {
            if (curl_->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
                notReady_ = "libcurl could not be set up";
            } else if (!(multi_ = curl_->multi_init())) {
                curl_->global_cleanup();
                notReady_ = "libcurl could not be set up";
            }
            if (!multi_) curl_.reset();
        }
    }
    return multi_ != nullptr;
}

Handle CurlHttp::fail(std::unique_ptr<Transfer> t, std::string why) {
    t->unstarted = std::move(why);
    Handle handle(t->token);
    unstarted_.push_back(std::move(t));
    return handle;
}

Handle CurlHttp::get(const std::string& url, Done done) {
    return start(url, nullptr, std::move(done));
}

Handle CurlHttp::post(const std::string& url, const UrlVars& form, Done done) {
    std::string body = form.encode();
    return start(url, &body, std::move(done));
}

Handle CurlHttp::start(const std::string& url, const std::string* form, Done done) {
    auto t = std::make_unique<Transfer>();
    t->token = std::make_shared<CancelToken>();
    t->done = std::move(done);
    // Still answered, later and never from inside this call.
    if (!ready()) return fail(std::move(t), "HTTP is not available: " + notReady_);
    CURL* easy = curl_->easy_init();
    if (!easy) return fail(std::move(t), "the request could not be made");
    t->easy = easy;
    curl_->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_->easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_->easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_->easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_->easy_setopt(easy, CURLOPT_USERAGENT, "Leximba");
    if (form) {
        // curl sends POSTFIELDS as application/x-www-form-urlencoded.
        t->form = *form;
        curl_->easy_setopt(easy, CURLOPT_POSTFIELDS, t->form.c_str());
        curl_->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->form.size()));
    }
    if (curl_->multi_add_handle(multi_, easy) != CURLM_OK) {
        curl_->easy_cleanup(easy);
        t->easy = nullptr;
        return fail(std::move(t), "the request could not be made");
    }
    std::weak_ptr<int> alive = alive_;
    t->token->onCancel = [this, alive, easy] {
        if (!alive.expired()) drop(easy);
    };
    Handle handle(t->token);
    transfers_.emplace(easy, std::move(t));
    return handle;
}

void CurlHttp::drop(CURL* easy) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    curl_->multi_remove_handle(multi_, easy);
    curl_->easy_cleanup(easy);
    transfers_.erase(it);
}

void CurlHttp::poll() {
    // Take every finished transfer out first: the answers' callbacks may start or cancel
    // other requests.
    struct Finished {
        std::unique_ptr<Transfer> transfer;
        HttpResult result;
    };
    std::vector<Finished> finished;
    for (auto& t : unstarted_) {
        HttpResult r;
        r.error = t->unstarted;
        finished.push_back({std::move(t), std::move(r)});
    }
    unstarted_.clear();
    int running = 0, left = 0;
    if (multi_ && !transfers_.empty()) {
        curl_->multi_perform(multi_, &running);
        while (CURLMsg* msg = curl_->multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = transfers_.find(easy);
            if (it == transfers_.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            transfers_.erase(it);
            long status = 0;
            curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl_->multi_remove_handle(multi_, easy);
            curl_->easy_cleanup(easy);
            t->easy = nullptr;

            HttpResult r;
            r.status = static_cast<int>(status);
            if (t->tooLarge) {
                r.error = "the answer is larger than " + std::to_string(Http::maxBody) + " bytes";
            } else if (code != CURLE_OK) {
                r.error = t->error[0] ? t->error : curl_->easy_strerror(code);
            } else if (status < 200 || status > 299) {
                r.error = "HTTP status " + std::to_string(status);
                r.body = std::move(t->body);
            } else {
                r.ok = true;
                r.body = std::move(t->body);
            }
            finished.push_back({std::move(t), std::move(r)});
        }
    }
    for (auto& f : finished) {
        auto& token = f.transfer->token;
        if (token->cancelled) continue;
        token->cancelled = true;  // finished: the handle no longer counts as active
        token->onCancel = nullptr;
        if (f.transfer->done) f.transfer->done(f.result);
    }
}

}  // namespace lx::sdl
