#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"

namespace lx::testing {

// HTTP whose answers the test gives. Every request is recorded; the test answers it (or a
// rule answers it as it is made), and the answer reaches the caller on the next driver
// step (deliver()), never inside get()/post(). A cancelled request never calls back; an
// answer given after the cancel is dropped.
class ScriptedHttp : public Http {
public:
    enum class State { Waiting, Answered, Delivered, Cancelled, Dropped };
    struct Request {
        std::string method;  // "GET" or "POST"
        std::string url;
        UrlVars form;  // POST's form variables
        std::int64_t at = 0;
        State state = State::Waiting;
        std::optional<HttpResult> answer;
        bool cancelled() const { return token->cancelled; }

        std::shared_ptr<CancelToken> token;
        Done done;
    };
    // A rule sees each new request; an answer it gives is delivered on the next step.
    using Rule = std::function<std::optional<HttpResult>(const Request&)>;

    explicit ScriptedHttp(std::function<std::int64_t()> clock);

    Handle get(const std::string& url, Done done) override;
    Handle post(const std::string& url, const UrlVars& form, Done done) override;

    // Answers request `i` (in the order made). False, with nothing changed, when that
    // request is not waiting for an answer; a cancelled request is marked Dropped.
    bool answer(std::size_t i, HttpResult result);
    // Answers every request still waiting; returns how many.
    std::size_t answerAll(const HttpResult& result);
    // Answers requests whose URL contains `urlPart`, now and from now on.
    void rule(std::string urlPart, Rule rule);
    void clearRules() { rules_.clear(); }

    // Calls back every answered request that is still wanted (the driver's step does it).
    // Returns how many callbacks ran.
    std::size_t deliver();

    const std::vector<std::unique_ptr<Request>>& requests() const { return requests_; }
    const Request& request(std::size_t i) const { return *requests_.at(i); }
    std::size_t count() const { return requests_.size(); }
    // Requests still waiting for an answer and still wanted.
    std::size_t waiting() const;
    // The last request whose URL contains `urlPart`, or null.
    const Request* last(std::string_view urlPart = {}) const;

    static HttpResult ok(std::string body, int status = 200);
    static HttpResult ok(const UrlVars& vars) { return ok(vars.encode()); }
    static HttpResult failure(std::string error = "no connection", int status = 0);

private:
    Handle start(std::string method, const std::string& url, UrlVars form, Done done);
    std::function<std::int64_t()> clock_;
    std::vector<std::unique_ptr<Request>> requests_;
    std::vector<std::pair<std::string, Rule>> rules_;
};

const char* toString(ScriptedHttp::State s);

}  // namespace lx::testing
