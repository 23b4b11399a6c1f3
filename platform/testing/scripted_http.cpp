#include "platform/testing/scripted_http.h"

namespace lx::testing {

ScriptedHttp::ScriptedHttp(std::function<std::int64_t()> clock) : clock_(std::move(clock)) {}

Handle ScriptedHttp::get(const std::string& url, Done done) {
    return start("GET", url, {}, std::move(done));
}

Handle ScriptedHttp::post(const std::string& url, const UrlVars& form, Done done) {
    return start("POST", url, form, std::move(done));
}

Handle ScriptedHttp::start(std::string method, const std::string& url, UrlVars form, Done done) {
    auto r = std::make_unique<Request>();
    r->method = std::move(method);
    r->url = url;
    r->form = std::move(form);
    r->at = clock_();
    r->token = std::make_shared<CancelToken>();
    r->done = std::move(done);
    Request& req = *r;
    requests_.push_back(std::move(r));
    for (auto& [part, fn] : rules_) {
        if (req.url.find(part) == std::string::npos) continue;
        if (auto result = fn(req)) {
            req.answer = std::move(*result);
            req.state = State::Answered;
            break;
        }
    }
    return Handle(req.token);
}

bool ScriptedHttp::answer(std::size_t i, HttpResult result) {
    if (i >= requests_.size()) return false;
    Request& r = *requests_[i];
    if (r.state != State::Waiting) return false;
    if (r.cancelled()) {
        r.state = State::Dropped;
        return false;
    }
    r.answer = std::move(result);
    r.state = State::Answered;
    return true;
}

std::size_t ScriptedHttp::answerAll(const HttpResult& result) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < requests_.size(); ++i)
        if (requests_[i]->state == State::Waiting && answer(i, result)) ++n;
    return n;
}

void ScriptedHttp::rule(std::string urlPart, Rule rule) {
    for (std::size_t i = 0; i < requests_.size(); ++i) {
        Request& r = *requests_[i];
        if (r.state != State::Waiting || r.cancelled() || r.url.find(urlPart) == std::string::npos) continue;
        if (auto result = rule(r)) answer(i, std::move(*result));
    }
    rules_.emplace_back(std::move(urlPart), std::move(rule));
}

std::size_t ScriptedHttp::deliver() {
    std::size_t n = 0;
    // Callbacks may make new requests (and so grow the list): index, never iterate, and
    // leave the requests made now for the next step.
    const std::size_t count = requests_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Request& r = *requests_[i];
        if (r.state == State::Waiting && r.cancelled()) r.state = State::Cancelled;
        if (r.state != State::Answered) continue;
        if (r.cancelled()) {
            r.state = State::Dropped;
            continue;
        }
        r.state = State::Delivered;
        auto done = std::move(r.done);
        HttpResult result = *r.answer;
        if (done) done(result);
        ++n;
    }
    return n;
}

std::size_t ScriptedHttp::waiting() const {
    std::size_t n = 0;
    for (auto& r : requests_) n += (r->state == State::Waiting && !r->cancelled()) ? 1 : 0;
    return n;
}

const ScriptedHttp::Request* ScriptedHttp::last(std::string_view urlPart) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if ((*it)->url.find(urlPart) != std::string::npos) return it->get();
    return nullptr;
}

HttpResult ScriptedHttp::ok(std::string body, int status) {
    HttpResult r;
    r.ok = status >= 200 && status < 300;
    r.status = status;
    r.body = std::move(body);
    return r;
}

HttpResult ScriptedHttp::failure(std::string error, int status) {
    HttpResult r;
    r.ok = false;
    r.status = status;
    r.error = std::move(error);
    return r;
}

const char* toString(ScriptedHttp::State s) {
    switch (s) {
        case ScriptedHttp::State::Waiting:
            return "waiting";
        case ScriptedHttp::State::Answered:
            return "answered";
        case ScriptedHttp::State::Delivered:
            return "delivered";
        case ScriptedHttp::State::Cancelled:
            return "cancelled";
        case ScriptedHttp::State::Dropped:
            return "dropped";
    }
    return "?";
}

}  // namespace lx::testing
