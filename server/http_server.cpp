#include "server/http_server.h"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/url_vars.h"

namespace lb {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

constexpr std::size_t kBodyLimit = 4096;
constexpr std::size_t kHeaderLimit = 8192;
constexpr std::size_t kTargetLimit = 2048;
constexpr int kListLength = 100;

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

std::string_view view(beast::string_view s) {
    return {s.data(), s.size()};
}

enum class Period { allTime, today, yesterday };

// What one worker thread owns: its event loop, its read connection and its answers.
struct Worker {
    net::io_context ioc{1};
    net::executor_work_guard<net::io_context::executor_type> guard{ioc.get_executor()};
    std::unique_ptr<ListReader> reader;
    std::uint64_t cachedGeneration = ~std::uint64_t{0};
    std::optional<std::uint64_t> cachedVersion;                         // with a shared database only
    std::map<std::tuple<int, int, std::int64_t>, std::string> answers;  // (game, mode, day)
};

struct Reply {
    http::status status = http::status::ok;
    std::string body;
    const char* contentType = "application/x-www-form-urlencoded";
};

Reply refuse(Log& log, Refusal kind, http::status status, std::string reason) {
    log.refused(kind);
    return {status, std::move(reason) + "\n", "text/plain; charset=utf-8"};
}

// Validates a board's game id and mode given as text.
std::optional<Board> parseBoard(const lx::UrlVars& vars, std::string_view modeName) {
    const std::string* game = vars.find("gameid");
    const std::string* mode = vars.find(modeName);
    if (!game || !mode) return std::nullopt;
    auto g = parseInteger(*game), m = parseInteger(*mode);
    if (!g || !m || *g < 0 || *g > 1'000'000 || *m < 0 || *m > 1'000'000) return std::nullopt;
    Board board{static_cast<int>(*g), static_cast<int>(*m)};
    if (!scoreCeiling(board)) return std::nullopt;
    return board;
}

}  // namespace

struct HttpServer::Impl {
    Impl(const Options& o, ServiceParts p) : options(o), parts(p) {
        unsigned n = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) workers.push_back(std::make_unique<Worker>());
    }

    const Options& options;
    ServiceParts parts;
    std::vector<std::unique_ptr<Worker>> workers;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::signal_set> signals;
    std::optional<net::steady_timer> logTimer;
    std::optional<net::steady_timer> acceptPause;
    // Moves on after every commit, so that the workers' kept answers let go. Our own commits
    // move it before their sends are answered; other processes' commits are noticed by
    // polling the database's data version every millisecond, which keeps that cost (a read
    // transaction, contended between threads) off the requests.
    std::atomic<std::uint64_t> generation{0};
    std::unique_ptr<ListReader> watchReader;
    std::optional<std::uint64_t> watchedVersion;
    std::optional<net::steady_timer> watchTimer;
    std::size_t nextWorker = 0;

    void accept();
    void scheduleLogFlush();
    void watchOtherWriters();
    void stop();

    std::optional<std::int64_t> today() {
        auto now = parts.clock.now();
        if (!now) return std::nullopt;
        return parts.zone.dayOf(*now);
    }

    // Strips the base path (or a bare "/") from the path of the target.
    std::optional<std::string_view> route(std::string_view path) const {
        const std::string& base = options.basePath;
        if (base.size() > 1 && path.substr(0, base.size()) == base) return path.substr(base.size());
        if (!path.empty() && path.front() == '/') return path.substr(1);
        return std::nullopt;
    }

    Reply list(Worker& w, std::string_view query);
    Reply promo() const;
};

Reply HttpServer::Impl::list(Worker& w, std::string_view query) {
    Log& log = parts.log;
    auto vars = lx::UrlVars::decode(query);
    if (!vars)
        return refuse(log, Refusal::badForm, http::status::bad_request, "query is not URL-encoded variables");
    auto board = parseBoard(*vars, "mod");
    if (!board) return refuse(log, Refusal::unknownBoard, http::status::bad_request, "unknown game or mode");
    Period period = Period::allTime;
    if (const std::string* datum = vars->find("datum")) {
        if (*datum == "1")
            period = Period::today;
        else if (*datum == "2")
            period = Period::yesterday;
        else
            return refuse(log, Refusal::badPeriod, http::status::bad_request, "datum must be 1 or 2");
    }
    std::int64_t day = kAllTime;
    if (period != Period::allTime) {
        auto d = today();
        if (!d)
            return refuse(log, Refusal::storeFailed, http::status::service_unavailable, "clock unavailable");
        day = period == Period::today ? *d : *d - 1;
    }
    // Read before the query: a commit landing during it moves the generation on again.
    std::uint64_t generation = this->generation.load(std::memory_order_acquire);
    bool stale = generation != w.cachedGeneration;
    if (options.sharedDatabase) {
        // Another process's commit may have landed since the last poll: ask the database.
        auto version = w.reader->dataVersion();
        if (!version)
            return refuse(log, Refusal::storeFailed, http::status::service_unavailable, "store unavailable");
        stale |= version != w.cachedVersion;
        w.cachedVersion = version;
    }
    if (stale) {
        w.answers.clear();
        w.cachedGeneration = generation;
    }
    auto key = std::make_tuple(board->game, board->mode, day);
    if (auto it = w.answers.find(key); it != w.answers.end()) return {http::status::ok, it->second};
    auto rows = w.reader->top(*board, day, kListLength);
    if (!rows)
        return refuse(log, Refusal::storeFailed, http::status::service_unavailable, "store unavailable");
    lx::UrlVars answer;
    answer.add("cant", std::to_string(rows->size()));
    for (std::size_t i = 0; i < rows->size(); ++i) {
        answer.add("nick" + std::to_string(i), (*rows)[i].nickname);
        answer.add("score" + std::to_string(i), std::to_string((*rows)[i].score));
    }
    std::string body = answer.encode();
    w.answers.emplace(key, body);
    return {http::status::ok, std::move(body)};
}

Reply HttpServer::Impl::promo() const {
    lx::UrlVars answer;
    if (!options.promoImage.empty()) answer.add("image", options.promoImage);
    if (!options.promoLink.empty()) answer.add("link", options.promoLink);
    return {http::status::ok, answer.encode()};
}

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpServer::Impl& server, Worker& worker, tcp::socket socket)
        : server_(server), worker_(worker), stream_(std::move(socket)) {
        beast::error_code ec;
        auto endpoint = stream_.socket().remote_endpoint(ec);
        if (!ec) client_ = endpoint.address();
    }

    void start() { read(); }

private:
    std::chrono::milliseconds timeout() const {
        return std::chrono::milliseconds(server_.options.idleTimeoutMs);
    }

    void read() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kBodyLimit);
        stream_.expires_after(timeout());
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        Log& log = server_.parts.log;
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == net::error::connection_reset || ec == net::error::eof)
            return close();
        if (ec == http::error::body_limit)
            return reply(
                refuse(log, Refusal::bodyTooLarge, http::status::payload_too_large, "body over 4 KiB"),
                false);
        if (ec == http::error::header_limit)
            return reply(refuse(log, Refusal::headerTooLarge, http::status::request_header_fields_too_large,
                                "header too large"),
                         false);
        if (ec)
            return reply(refuse(log, Refusal::badHttp, http::status::bad_request, "malformed request"),
                         false);
        handle(parser_->get());
    }

    void handle(const Request& req) {
        Log& log = server_.parts.log;
        keepAlive_ = req.keep_alive();
        std::string_view target = view(req.target());
        if (target.size() > kTargetLimit)
            return reply(refuse(log, Refusal::targetTooLong, http::status::uri_too_long, "target too long"),
                         false);
        std::string_view path = target.substr(0, target.find('?'));
        std::string_view query =
            path.size() < target.size() ? target.substr(path.size() + 1) : std::string_view{};
        auto name = server_.route(path);
        auto method = req.method();
        if (server_.parts.files && name) {
            if (auto file = server_.parts.files->answer(
                    view(req.method_string()), *name, server_.options.basePath,
                    view(req[http::field::if_none_match]), view(req[http::field::accept_encoding])))
                return replyFile(*file);
        }
        if (name == "loadAir.php" || name == "promo/loadAndroidIcon.php") {
            if (method != http::verb::get)
                return reply(refuse(log, Refusal::wrongMethod, http::status::method_not_allowed, "use GET"),
                             keepAlive_, "GET");
            return reply(*name == "loadAir.php" ? server_.list(worker_, query) : server_.promo(), keepAlive_);
        }
        if (name == "submitAir.php") {
            if (method != http::verb::post)
                return reply(refuse(log, Refusal::wrongMethod, http::status::method_not_allowed, "use POST"),
                             keepAlive_, "POST");
            return submit(req.body());
        }
        reply(refuse(log, Refusal::notFound, http::status::not_found, "no such path"), keepAlive_);
    }

    void submit(std::string_view body) {
        Log& log = server_.parts.log;
        auto vars = lx::UrlVars::decode(body);
        if (!vars)
            return reply(
                refuse(log, Refusal::badForm, http::status::bad_request, "body is not URL-encoded variables"),
                keepAlive_);
        auto board = parseBoard(*vars, "gameMode");
        if (!board)
            return reply(
                refuse(log, Refusal::unknownBoard, http::status::bad_request, "unknown game or mode"),
                keepAlive_);
        const std::string* nickname = vars->find("nickname");
        if (!nickname || !validNickname(*nickname))
            return reply(refuse(log, Refusal::badNickname, http::status::bad_request,
                                "nickname must be 1 to 20 letters or digits"),
                         keepAlive_);
        const std::string* scoreText = vars->find("score");
        auto score = scoreText ? parseInteger(*scoreText) : std::nullopt;
        if (!score || *score < 0 || *score > *scoreCeiling(*board))
            return reply(
                refuse(log, Refusal::badScore, http::status::bad_request,
                       "score must be a whole number from 0 to " + std::to_string(*scoreCeiling(*board))),
                keepAlive_);
        if (!server_.parts.limiter.allow(client_, std::chrono::steady_clock::now()))
            return reply(refuse(log, Refusal::rateLimited, http::status::too_many_requests, "too many sends"),
                         keepAlive_);
        auto day = server_.today();
        if (!day)
            return reply(
                refuse(log, Refusal::storeFailed, http::status::service_unavailable, "clock unavailable"),
                keepAlive_);
        // The answer waits for the commit that makes the send durable.
        auto self = shared_from_this();
        server_.parts.committer.submit(
            Send{*board, *nickname, *score, *day}, [self](std::optional<SendOutcome> outcome) {
                self->server_.generation.fetch_add(1, std::memory_order_release);
                net::post(self->stream_.get_executor(), [self, outcome] { self->answerSend(outcome); });
            });
    }

    void answerSend(std::optional<SendOutcome> outcome) {
        if (!outcome) {
            Log& log = server_.parts.log;
            if (auto error = server_.parts.committer.takeError()) log.line("store failed: " + *error);
            return reply(
                refuse(log, Refusal::storeFailed, http::status::service_unavailable, "store unavailable"),
                keepAlive_);
        }
        reply({http::status::ok, *outcome == SendOutcome::stored ? "result=stored" : "result=kept"},
              keepAlive_);
    }

    void reply(Reply r, bool keepAlive, const char* allow = nullptr) {
        response_ = {};
        response_.version(11);
        response_.result(r.status);
        response_.set(http::field::server, "leximba-leaderboard");
        response_.set(http::field::content_type, r.contentType);
        response_.set(http::field::cache_control, "no-store");
        if (allow) response_.set(http::field::allow, allow);
        response_.keep_alive(keepAlive);
        response_.body() = std::move(r.body);
        response_.prepare_payload();
        stream_.expires_after(timeout());
        http::async_write(stream_, response_,
                          beast::bind_front_handler(&Session::onWrite, shared_from_this()));
    }

    // A file of the browser game, or why not.
    void replyFile(const FileAnswer& f) {
        Log& log = server_.parts.log;
        if (f.refused)
            log.refused(f.status == 405   ? Refusal::wrongMethod
                        : f.status == 404 ? Refusal::notFound
                                          : Refusal::badHttp);
        response_ = {};
        response_.version(11);
        response_.result(static_cast<http::status>(f.status));
        response_.set(http::field::server, "leximba-leaderboard");
        response_.set(http::field::content_type, f.contentType);
        response_.set(http::field::cache_control, f.cacheControl);
        response_.set("X-Content-Type-Options", "nosniff");
        if (!f.etag.empty()) response_.set(http::field::etag, f.etag);
        if (!f.contentEncoding.empty()) response_.set(http::field::content_encoding, f.contentEncoding);
        if (f.varies) response_.set(http::field::vary, "Accept-Encoding");
        if (!f.location.empty()) response_.set(http::field::location, f.location);
        if (!f.allow.empty()) response_.set(http::field::allow, f.allow);
        response_.keep_alive(keepAlive_);
        response_.body().assign(f.body.data(), f.body.size());
        response_.content_length(f.length);  // a HEAD's length is the file's
        stream_.expires_after(timeout());
        http::async_write(stream_, response_,
                          beast::bind_front_handler(&Session::onWrite, shared_from_this()));
    }

    void onWrite(beast::error_code ec, std::size_t) {
        if (ec || !response_.keep_alive()) return close();
        read();
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    HttpServer::Impl& server_;
    Worker& worker_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Response response_;
    net::ip::address client_;
    bool keepAlive_ = true;
};

}  // namespace

void HttpServer::Impl::accept() {
    Worker& worker = *workers[nextWorker];
    nextWorker = (nextWorker + 1) % workers.size();
    acceptor->async_accept(worker.ioc, [this, &worker](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors or memory: retrying at once would only spin; let some
            // connections end first.
            parts.log.refused(Refusal::notAccepted);
            acceptPause->expires_after(std::chrono::milliseconds(100));
            acceptPause->async_wait([this](beast::error_code waitEc) {
                if (!waitEc) accept();
            });
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        std::make_shared<Session>(*this, worker, std::move(socket))->start();
        accept();
    });
}

void HttpServer::Impl::scheduleLogFlush() {
    logTimer->expires_after(std::chrono::seconds(options.logIntervalS));
    logTimer->async_wait([this](beast::error_code ec) {
        if (ec) return;
        parts.log.flushRefusals();
        scheduleLogFlush();
    });
}

void HttpServer::Impl::watchOtherWriters() {
    if (auto version = watchReader->dataVersion(); version && version != watchedVersion) {
        watchedVersion = version;
        generation.fetch_add(1, std::memory_order_release);
    }
    watchTimer->expires_after(std::chrono::milliseconds(1));
    watchTimer->async_wait([this](beast::error_code ec) {
        if (!ec) watchOtherWriters();
    });
}

void HttpServer::Impl::stop() {
    beast::error_code ignored;
    acceptor->close(ignored);
    logTimer->cancel();
    watchTimer->cancel();
    acceptPause->cancel();
    for (auto& w : workers) w->ioc.stop();
}

HttpServer::HttpServer(const Options& options, ServiceParts parts)
    : impl_(std::make_unique<Impl>(options, parts)) {}
HttpServer::~HttpServer() = default;

bool HttpServer::listen(std::string& error) {
    Impl& s = *impl_;
    bool readers = true;
    for (auto& w : s.workers) readers = readers && (w->reader = s.parts.store.openReader());
    if (!readers || !(s.watchReader = s.parts.store.openReader())) {
        error = "cannot open the database for reading";
        return false;
    }
    beast::error_code ec;
    auto address = net::ip::make_address(s.options.address, ec);
    if (ec) {
        error = "bad listen address " + s.options.address;
        return false;
    }
    tcp::endpoint endpoint(address, s.options.port);
    net::io_context& ioc = s.workers.front()->ioc;
    s.acceptor.emplace(ioc);
    if (s.acceptor->open(endpoint.protocol(), ec) ||
        s.acceptor->set_option(net::socket_base::reuse_address(true), ec) || s.acceptor->bind(endpoint, ec) ||
        s.acceptor->listen(net::socket_base::max_listen_connections, ec)) {
        error = "cannot listen on " + s.options.address + ":" + std::to_string(s.options.port) + ": " +
                ec.message();
        return false;
    }
    s.signals.emplace(ioc, SIGINT, SIGTERM);
    s.logTimer.emplace(ioc);
    s.watchTimer.emplace(ioc);
    s.acceptPause.emplace(ioc);
    return true;
}

unsigned short HttpServer::port() const {
    return impl_->acceptor->local_endpoint().port();
}

void HttpServer::run() {
    Impl& s = *impl_;
    s.signals->async_wait([&s](beast::error_code ec, int) {
        if (!ec) s.stop();
    });
    s.accept();
    s.scheduleLogFlush();
    s.watchOtherWriters();
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < s.workers.size(); ++i)
        threads.emplace_back([w = s.workers[i].get()] { w->ioc.run(); });
    s.workers.front()->ioc.run();
    for (auto& t : threads) t.join();
}

}  // namespace lb
