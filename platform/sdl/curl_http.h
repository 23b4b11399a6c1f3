#pragma once
// HTTP through libcurl's multi interface: transfers move on when the loop polls, never
// blocking it, and their answers are delivered from poll() on the event thread. The
// library is loaded and set up on the first request.

#include <curl/curl.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/sdl/curl_library.h"

namespace lx::sdl {

class CurlHttp : public Http {
public:
    struct Options {
        long connectTimeoutMs = 10000;
        long totalTimeoutMs = 20000;
        std::vector<std::string> libraryNames = CurlLibrary::defaultNames();
    };
    CurlHttp() : CurlHttp(Options{}) {}
    explicit CurlHttp(Options options);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    Handle get(const std::string& url, Done done) override;
    Handle post(const std::string& url, const UrlVars& form, Done done) override;

    // Moves every transfer on without waiting and answers those that finished (or could
    // not start).
    void poll();
    // True while a transfer is running or an answer waits (the loop must keep polling).
    bool busy() const { return !transfers_.empty() || !unstarted_.empty(); }

private:
    struct Transfer;
    Handle start(const std::string& url, const std::string* form, Done done);
    // A request that cannot be made is still answered, from the next poll.
    Handle fail(std::unique_ptr<Transfer> t, std::string why);
    // Loads and sets up libcurl the first time; false (and why) if it cannot be.
    bool ready();
    void drop(CURL* easy);

    Options options_;
    std::unique_ptr<CurlLibrary> curl_;
    bool tried_ = false;    // whether loading was tried
    std::string notReady_;  // why it could not be loaded
    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> unstarted_;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lx::sdl
