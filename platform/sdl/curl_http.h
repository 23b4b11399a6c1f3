#pragma once
// HTTP through libcurl's multi interface: transfers move on when the loop polls, never
// blocking it, and their answers are delivered from poll() on the event thread.

#include <curl/curl.h>

#include <map>
#include <memory>

#include "platform/http.h"

namespace lx::sdl {

class CurlHttp : public Http {
public:
    struct Options {
        long connectTimeoutMs = 10000;
        long totalTimeoutMs = 20000;
    };
    CurlHttp() : CurlHttp(Options{}) {}
    explicit CurlHttp(Options options);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    Handle get(const std::string& url, Done done) override;
    Handle post(const std::string& url, const UrlVars& form, Done done) override;

    // Moves every transfer on without waiting and answers those that finished.
    void poll();
    // True while a transfer is running (the loop must keep polling).
    bool busy() const { return !transfers_.empty(); }

private:
    struct Transfer;
    Handle start(const std::string& url, const std::string* form, Done done);
    void drop(CURL* easy);

    Options options_;
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lx::sdl
