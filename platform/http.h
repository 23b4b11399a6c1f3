#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/handle.h"
#include "platform/url_vars.h"

namespace lx {

struct HttpResult {
    bool ok = false;      // the transfer completed with a 2xx status
    int status = 0;       // HTTP status, 0 when no answer came
    std::string body;     // at most maxBody bytes; a longer answer is a failure
    std::string error;    // why it failed, for logs and tests
    // The body read as URL-encoded variables; nothing when it is not that.
    std::optional<UrlVars> vars() const { return UrlVars::decode(body); }
};

// Requests are answered later on the event thread, never inside get()/post().
// Cancelling (or destroying) the handle means the callback never runs.
class Http {
public:
    static constexpr std::size_t maxBody = 1 << 20;
    using Done = std::function<void(const HttpResult&)>;
    virtual ~Http() = default;
    [[nodiscard]] virtual Handle get(const std::string& url, Done done) = 0;
    // POST of `form` as application/x-www-form-urlencoded.
    [[nodiscard]] virtual Handle post(const std::string& url, const UrlVars& form, Done done) = 0;
};

}  // namespace lx
