#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/sdl/curl_http.h"

namespace lx::sdl {
namespace {

// A tiny HTTP server on a loopback port: one connection at a time, each answered by
// `answer` from the request it read (head and body).
class LocalServer {
public:
    explicit LocalServer(std::function<std::string(const std::string&)> answer) : answer_(std::move(answer)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalServer() {
        stopping_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (!stopping_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[4096];
            std::size_t want = std::string::npos;
            while (want == std::string::npos || req.size() < want) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<std::size_t>(n));
                auto headEnd = req.find("\r\n\r\n");
                if (want == std::string::npos && headEnd != std::string::npos) {
                    std::size_t body = 0;
                    auto cl = req.find("Content-Length: ");
                    if (cl != std::string::npos) body = std::stoul(req.substr(cl + 16));
                    want = headEnd + 4 + body;
                }
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(req);
            }
            std::string out = answer_(req);
            for (std::size_t sent = 0; sent < out.size();) {
                ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            close(c);
        }
    }

    std::function<std::string(const std::string&)> answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

std::string reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Polls until `done` holds or two seconds pass.
bool pollUntil(CurlHttp& http, const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < until) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(CurlHttp, AnswersComeLaterFromPollAsUrlEncodedVariables) {
    LocalServer server([](const std::string&) { return reply(200, "rank=3&nick=ANNA+B"); });
    CurlHttp http;
    std::optional<HttpResult> result;
    Handle h = http.get(server.url("/board?a=1"), [&](const HttpResult& r) { result = r; });
    EXPECT_FALSE(result) << "answered inside get()";
    EXPECT_TRUE(http.busy());
    ASSERT_TRUE(pollUntil(http, [&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->status, 200);
    auto vars = result->vars();
    ASSERT_TRUE(vars);
    EXPECT_EQ(vars->get("nick"), "ANNA B");
    EXPECT_FALSE(http.busy());
    EXPECT_FALSE(h.active());
    EXPECT_EQ(server.requests().at(0).rfind("GET /board?a=1 HTTP/1.1", 0), 0u);
}

TEST(CurlHttp, PostSendsAnUrlEncodedForm) {
    LocalServer server([](const std::string&) { return reply(200, "ok=1"); });
    CurlHttp http;
    bool done = false;
    Handle h =
        http.post(server.url("/submit"), UrlVars{{"nick", "ANNA B"}, {"score", "120"}, {"note", "a&b=c"}},
                  [&](const HttpResult& r) { done = r.ok; });
    ASSERT_TRUE(pollUntil(http, [&] { return done; }));
    std::string req = server.requests().at(0);
    EXPECT_EQ(req.rfind("POST /submit", 0), 0u);
    EXPECT_NE(req.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_NE(req.find("\r\n\r\nnick=ANNA%20B&score=120&note=a%26b%3Dc"), std::string::npos) << req;
}

TEST(CurlHttp, FailuresAreReportedAsFailures) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool ok;
    };
    const Case cases[] = {
        {"not found", 404, "missing", false},
        {"server error", 500, "", false},
        {"no content", 204, "", true},
        {"body at the limit", 200, std::string(Http::maxBody, 'a'), true},
        {"body over the limit", 200, std::string(Http::maxBody + 1, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocalServer server([&](const std::string&) { return reply(c.status, c.body); });
        CurlHttp http;
        std::optional<HttpResult> result;
        Handle h = http.get(server.url("/"), [&](const HttpResult& r) { result = r; });
        ASSERT_TRUE(pollUntil(http, [&] { return result.has_value(); }));
        EXPECT_EQ(result->ok, c.ok);
        EXPECT_EQ(result->ok, result->error.empty()) << result->error;
        EXPECT_LE(result->body.size(), Http::maxBody);
        if (c.status != 200) {
            EXPECT_EQ(result->status, c.status);
        }
    }
}

TEST(CurlHttp, NoServerIsAFailureWithoutStatus) {
    int port;
    {
        LocalServer gone([](const std::string&) { return reply(200, ""); });
        port = std::stoi(gone.url("").substr(17));
    }
    CurlHttp http;
    std::optional<HttpResult> result;
    Handle h =
        http.get("http://127.0.0.1:" + std::to_string(port) + "/", [&](const HttpResult& r) { result = r; });
    ASSERT_TRUE(pollUntil(http, [&] { return result.has_value(); }));
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->status, 0);
    EXPECT_FALSE(result->error.empty());
}

TEST(CurlHttp, ACancelledRequestNeverCallsBack) {
    LocalServer server([](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return reply(200, "late=1");
    });
    CurlHttp http;
    int calls = 0;
    Handle kept = http.get(server.url("/kept"), [&](const HttpResult&) { ++calls; });
    {
        Handle dropped = http.get(server.url("/dropped"), [&](const HttpResult&) { calls += 100; });
        http.poll();
    }  // the panel that asked is gone
    Handle cancelled = http.get(server.url("/cancelled"), [&](const HttpResult&) { calls += 1000; });
    cancelled.cancel();
    ASSERT_TRUE(pollUntil(http, [&] { return !http.busy(); }));
    EXPECT_EQ(calls, 1);
}

TEST(CurlHttp, AnAnswerMayCancelAnotherRequest) {
    LocalServer server([](const std::string&) { return reply(200, "x=1"); });
    CurlHttp http;
    Handle first, second;
    int calls = 0;
    first = http.get(server.url("/1"), [&](const HttpResult&) {
        ++calls;
        second.cancel();
    });
    second = http.get(server.url("/2"), [&](const HttpResult&) {
        ++calls;
        first.cancel();
    });
    ASSERT_TRUE(pollUntil(http, [&] { return !http.busy(); }));
    EXPECT_EQ(calls, 1);
}

// The library is loaded on the first request; where it cannot be, every request is still
// answered, as a failure, from a later poll, and a cancelled one not at all.
TEST(CurlHttp, WithoutTheLibraryEveryRequestFailsLaterAndTheLoopIsNotLeftWaiting) {
    CurlHttp::Options options;
    options.libraryNames = {"libno-such-curl.so.4"};
    CurlHttp http(options);
    EXPECT_FALSE(http.busy());
    std::vector<HttpResult> answers;
    Handle get = http.get("http://127.0.0.1:1/", [&](const HttpResult& r) { answers.push_back(r); });
    Handle post =
        http.post("http://127.0.0.1:1/", UrlVars{}, [&](const HttpResult& r) { answers.push_back(r); });
    Handle cancelled = http.get("http://127.0.0.1:1/", [&](const HttpResult& r) { answers.push_back(r); });
    cancelled.cancel();
    EXPECT_TRUE(answers.empty()) << "answered from inside the call";
    EXPECT_TRUE(http.busy());
    http.poll();
    ASSERT_EQ(answers.size(), 2u);
    for (const HttpResult& r : answers) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.error.find("not available"), std::string::npos) << r.error;
    }
    EXPECT_FALSE(http.busy());
}

}  // namespace
}  // namespace lx::sdl
