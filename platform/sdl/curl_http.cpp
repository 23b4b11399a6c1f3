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

CurlHttp::CurlHttp(Options options) : options_(options) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    for (auto& [easy, t] : transfers_) {
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }
    transfers_.clear();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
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
    CURL* easy = curl_easy_init();
    if (!easy || !multi_) {
        // Still answered later, never from inside this call.
        if (easy) curl_easy_cleanup(easy);
        return {};
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Leximba");
    if (form) {
        // curl sends POSTFIELDS as application/x-www-form-urlencoded.
        t->form = *form;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->form.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->form.size()));
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return {};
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
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    transfers_.erase(it);
}

void CurlHttp::poll() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);

    // Take every finished transfer out first: the answers' callbacks may start or cancel
    // other requests.
    struct Finished {
        std::unique_ptr<Transfer> transfer;
        HttpResult result;
    };
    std::vector<Finished> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        t->easy = nullptr;

        HttpResult r;
        r.status = static_cast<int>(status);
        if (t->tooLarge) {
            r.error = "the answer is larger than " + std::to_string(Http::maxBody) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = t->error[0] ? t->error : curl_easy_strerror(code);
        } else if (status < 200 || status > 299) {
            r.error = "HTTP status " + std::to_string(status);
            r.body = std::move(t->body);
        } else {
            r.ok = true;
            r.body = std::move(t->body);
        }
        finished.push_back({std::move(t), std::move(r)});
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
