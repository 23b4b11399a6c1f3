#include "server/http_server.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "server/addresses.h"
#include "server/proxy_header.h"

namespace lx::server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

constexpr std::size_t bodyLimit = 4096;
constexpr std::size_t headerLimit = 8192;
constexpr std::size_t targetLimit = 2048;

using Parser = http::request_parser<http::string_body>;

std::string_view view(beast::string_view s) {
    return {s.data(), s.size()};
}

class Session;

// What one worker thread owns: its event loop and its connections, which a sweep looks over
// for those past their deadline (cheaper than a timer armed for every read and write).
struct Worker {
    net::io_context ioc{1};
    net::executor_work_guard<net::io_context::executor_type> guard{ioc.get_executor()};
    std::vector<std::weak_ptr<Session>> sessions;
    net::steady_timer sweep{ioc};
    bool sweeping = false;  // the sweep runs only while there are connections
};

Method methodOf(http::verb verb) {
    switch (verb) {
        case http::verb::get:
            return Method::Get;
        case http::verb::head:
            return Method::Head;
        case http::verb::post:
            return Method::Post;
        default:
            return Method::Other;
    }
}

// The path and query of a target in absolute form ("http://host/loadAir.php?..."), which a
// server takes as it takes the path alone; any other target as it is.
std::string_view originForm(std::string_view target) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (target.size() < scheme.size() ||
            !beast::iequals(beast::string_view(target.data(), scheme.size()),
                            beast::string_view(scheme.data(), scheme.size())))
            continue;
        auto path = target.find_first_of("/?", scheme.size());
        if (path == std::string_view::npos) return "/";
        return target.substr(path);
    }
    return target;
}

// Every X-Forwarded-For line as one list, in order: a proxy may add its line after one that the
// player wrote, and the player's address is then the last of the last line.
std::string forwardedFor(const Parser::value_type& req) {
    std::string all;
    auto [first, last] = req.equal_range("X-Forwarded-For");
    for (auto field = first; field != last; ++field) {
        if (!all.empty()) all += ", ";
        all += view(field->value());
    }
    return all;
}

// Transfer codings other than chunked alone are not ours to decode: guessing at the body's
// length there is how one request hides inside another.
bool onlyChunked(const Parser::value_type& req) {
    int codings = 0;
    bool chunked = false;
    auto [first, last] = req.equal_range(http::field::transfer_encoding);
    for (auto field = first; field != last; ++field) {
        for (auto coding : http::token_list{field->value()}) {
            ++codings;
            chunked = beast::iequals(coding, "chunked");
        }
    }
    return codings == 1 && chunked;
}

// The refusals that the header alone decides, each closing the connection; nothing when the
// request may go on.
std::optional<Reply> checkHeader(const Parser::value_type& req, Log& log, bool& expectContinue) {
    auto refusal = [&](Refusal kind, int status, std::string reason) {
        Reply r = refuse(log, kind, status, std::move(reason));
        r.close = true;
        return r;
    };
    if (req.target().size() > targetLimit) return refusal(Refusal::TargetTooLong, 414, "target too long");
    std::size_t hosts = req.count(http::field::host);
    if (hosts > 1 || (hosts == 0 && req.version() >= 11))
        return refusal(Refusal::BadHttp, 400, "one Host header is required");
    if (req.count(http::field::transfer_encoding) > 0) {
        if (req.version() < 11) return refusal(Refusal::BadHttp, 400, "no transfer coding in HTTP/1.0");
        if (!onlyChunked(req))
            return refusal(Refusal::UnknownCoding, 501, "only the chunked transfer coding");
    }
    expectContinue = false;
    if (req.count(http::field::expect) > 0 && req.version() >= 11) {
        auto expect = req.equal_range(http::field::expect);
        if (req.count(http::field::expect) != 1 || !beast::iequals(expect.first->value(), "100-continue"))
            return refusal(Refusal::BadExpectation, 417, "only 100-continue is expected");
        expectContinue = true;
    }
    return std::nullopt;
}

}  // namespace

struct HttpServer::Impl {
    Impl(const Options& o, const Routes& r, ConnectionCaps& c, Log& l)
        : options(o), routes(r), caps(c), log(l) {
        for (unsigned i = 0; i < std::max(1u, o.threads); ++i) workers.push_back(std::make_unique<Worker>());
        for (const auto& text : o.trustedProxies) trustedProxies.push_back(net::ip::make_address(text));
    }

    const Options& options;
    const Routes& routes;
    ConnectionCaps& caps;
    Log& log;
    std::vector<boost::asio::ip::address> trustedProxies;
    std::vector<std::unique_ptr<Worker>> workers;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::signal_set> signals;
    std::optional<net::steady_timer> logTimer;
    std::optional<net::steady_timer> acceptPause;
    std::size_t nextWorker = 0;

    bool trusted(const boost::asio::ip::address& peer) const {
        return std::find(trustedProxies.begin(), trustedProxies.end(), peer) != trustedProxies.end();
    }

    void accept();
    void scheduleLogFlush();
    void stop();

    // The path below the base path (or below a bare "/"); nothing for a target that is
    // neither.
    std::optional<std::string_view> route(std::string_view path) const {
        const std::string& base = options.basePath;
        if (base.size() > 1 && path.substr(0, base.size()) == base) return path.substr(base.size());
        if (!path.empty() && path.front() == '/') return path.substr(1);
        return std::nullopt;
    }
};

namespace {

// Turns a connection away at once, with a word of why if the socket takes it without waiting.
void turnAway(tcp::socket& socket) {
    static constexpr std::string_view busy =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Content-Length: 21\r\nConnection: close\r\n\r\ntoo many connections\n";
    beast::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(net::buffer(busy.data(), busy.size()), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

// Gives the connection a place under `address`, or logs why not and turns it away.
bool admitted(ConnectionCaps& caps, Log& log, const net::ip::address& address, ConnectionCaps::Ticket& ticket,
              tcp::socket& socket) {
    switch (caps.admit(address, ticket)) {
        case ConnectionCaps::Verdict::Admitted:
            return true;
        case ConnectionCaps::Verdict::TooManyFromAddress:
            log.refused(Refusal::TooManyFromAddress);
            break;
        case ConnectionCaps::Verdict::TooManyInAll:
            log.refused(Refusal::TooManyConnections);
            break;
    }
    turnAway(socket);
    return false;
}

class Session : public std::enable_shared_from_this<Session>, public Responder {
public:
    Session(HttpServer::Impl& server, std::size_t worker, tcp::socket socket, ConnectionCaps::Ticket ticket,
            net::ip::address peer)
        : server_(server),
          worker_(worker),
          socket_(std::move(socket)),
          ticket_(std::move(ticket)),
          peer_(peer),
          client_(peer) {
        armDeadline();
    }

    void start() {
        if (server_.options.proxyProtocol && server_.trusted(peer_)) return readProxyHeader();
        readHeader();
    }

    // An exchange that ran past its deadline (a client idle, or too slow with its request or
    // with taking the answer) ends; its pending reads and writes end with it.
    bool closeIfLate(std::chrono::steady_clock::time_point now) {
        if (now < deadline_) return false;
        close();
        return true;
    }
    std::chrono::steady_clock::time_point deadline() const { return deadline_; }

    void reply(Reply r) override {
        bool close = r.close || persistence_ == Persistence::Close;
        net::const_buffer bytes;
        if (r.prepared && !close && persistence_ == Persistence::KeepAlive) {
            // A kept answer goes out as it is, formatted once for every reader.
            sending_ = std::move(r.prepared);
            bytes = net::buffer(sending_->wire.data(), head_ ? sending_->headSize : sending_->wire.size());
        } else {
            out_ = formatReply(r, close ? Persistence::Close : persistence_, head_);
            bytes = net::buffer(out_);
        }
        armDeadline();
        net::async_write(socket_, bytes,
                         [self = shared_from_this(), close](beast::error_code ec, std::size_t) {
                             self->sending_.reset();
                             if (ec || close) return self->close();
                             self->readHeader();
                         });
    }

    std::function<void(Reply)> later() override {
        return [self = shared_from_this()](Reply r) {
            net::post(self->socket_.get_executor(),
                      [self, r = std::move(r)]() mutable { self->reply(std::move(r)); });
        };
    }

private:
    void armDeadline() {
        deadline_ =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(server_.options.idleTimeoutMs);
    }

    // The proxy's header comes first on each of its connections; the request may follow in the
    // same read, and stays in the buffer for the parser.
    void readProxyHeader() {
        auto room = buffer_.prepare(proxyHeaderLimit - buffer_.size());
        socket_.async_read_some(room, [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return self->close();
            self->buffer_.commit(n);
            self->onProxyBytes();
        });
    }

    void onProxyBytes() {
        auto bytes = buffer_.data();
        ProxyHeader header = parseProxyHeader({static_cast<const char*>(bytes.data()), bytes.size()});
        if (header.status == ProxyHeader::Status::NeedMore) return readProxyHeader();
        if (header.status == ProxyHeader::Status::Invalid) {
            // No answer: whoever reached the service without the proxy learns nothing.
            server_.log.refused(Refusal::BadProxyHeader);
            return close();
        }
        buffer_.consume(header.size);
        if (header.source) {
            // The proxy's place goes back, and the player takes one under their own address.
            client_ = *header.source;
            ticket_ = ConnectionCaps::Ticket{};
            if (!admitted(server_.caps, server_.log, client_, ticket_, socket_)) return;
        }
        readHeader();
    }

    void readHeader() {
        parser_.emplace();
        parser_->header_limit(headerLimit);
        parser_->body_limit(bodyLimit);
        persistence_ = Persistence::Close;
        head_ = false;
        armDeadline();
        http::async_read_header(socket_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (!self->refuseOnError(ec)) self->onHeader();
                                });
    }

    // Ends the exchange after a failed read: silently when the client left or idled, with a
    // refusal when what it sent was wrong. False when there was no error.
    bool refuseOnError(beast::error_code ec) {
        if (!ec) return false;
        Log& log = server_.log;
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == net::error::connection_reset || ec == net::error::eof ||
            ec == net::error::operation_aborted)
            close();
        else if (ec == http::error::body_limit)
            reply(closing(refuse(log, Refusal::BodyTooLarge, 413, "body over 4 KiB")));
        else if (ec == http::error::header_limit)
            reply(closing(refuse(log, Refusal::HeaderTooLarge, 431, "header too large")));
        else
            reply(closing(refuse(log, Refusal::BadHttp, 400, "malformed request")));
        return true;
    }

    static Reply closing(Reply r) {
        r.close = true;
        return r;
    }

    void onHeader() {
        const auto& req = parser_->get();
        head_ = req.method() == http::verb::head;
        if (req.keep_alive())
            persistence_ = req.version() >= 11 ? Persistence::KeepAlive : Persistence::KeepAliveHttp10;
        bool expectContinue = false;
        if (auto refusal = checkHeader(req, server_.log, expectContinue)) return reply(std::move(*refusal));
        if (parser_->is_done()) return handle();
        if (!expectContinue) return readBody();
        // The client holds its body back until told to send it.
        static constexpr std::string_view goOn = "HTTP/1.1 100 Continue\r\n\r\n";
        armDeadline();
        net::async_write(socket_, net::buffer(goOn.data(), goOn.size()),
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->close();
                             self->readBody();
                         });
    }

    void readBody() {
        armDeadline();
        http::async_read(socket_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (!self->refuseOnError(ec)) self->handle();
                         });
    }

    void handle() {
        const auto& req = parser_->get();
        std::string_view target = originForm(view(req.target()));
        std::string_view path = target.substr(0, target.find('?'));
        Request request;
        request.method = methodOf(req.method());
        request.path = server_.route(path).value_or("\n");  // matches no route
        request.query = path.size() < target.size() ? target.substr(path.size() + 1) : std::string_view{};
        request.body = req.body();
        request.ifNoneMatch = view(req[http::field::if_none_match]);
        request.acceptEncoding = view(req[http::field::accept_encoding]);
        request.client = server_.options.proxyProtocol
                             ? client_
                             : clientAddress(peer_, forwardedFor(req), server_.trustedProxies);
        request.worker = worker_;
        server_.routes.dispatch(request, *this);
    }

    void close() {
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        socket_.close(ignored);
    }

    HttpServer::Impl& server_;
    std::size_t worker_;
    tcp::socket socket_;
    std::chrono::steady_clock::time_point deadline_;
    ConnectionCaps::Ticket ticket_;
    net::ip::address peer_;
    net::ip::address client_;  // the player's: the peer's, or what the proxy's header names
    beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    // The request being answered.
    Persistence persistence_ = Persistence::Close;
    bool head_ = false;
    // The answer being written.
    std::shared_ptr<const PreparedReply> sending_;
    std::string out_;
};

using Clock = std::chrono::steady_clock;

void scheduleSweep(Worker& worker, Clock::time_point earliestDeadline, std::chrono::milliseconds timeout);

// Looks over the worker's connections when the earliest deadline among them comes, for as long
// as it has any: connections that only wait cost no wake-ups until one of them is due.
void sweep(Worker& worker, std::chrono::milliseconds timeout) {
    auto now = Clock::now();
    auto earliest = Clock::time_point::max();
    std::erase_if(worker.sessions, [&](const std::weak_ptr<Session>& weak) {
        auto session = weak.lock();
        if (!session || session->closeIfLate(now)) return true;
        earliest = std::min(earliest, session->deadline());
        return false;
    });
    worker.sweeping = !worker.sessions.empty();
    if (worker.sweeping) scheduleSweep(worker, earliest, timeout);
}

void scheduleSweep(Worker& worker, Clock::time_point earliestDeadline, std::chrono::milliseconds timeout) {
    // No sooner than an eighth of the timeout after this look, so that busy connections, whose
    // deadlines keep moving, cost a look that often at the most; a late connection ends at most
    // that much after its deadline.
    auto step = std::clamp(timeout / 8, std::chrono::milliseconds(5), std::chrono::milliseconds(1000));
    worker.sweep.expires_at(std::max(earliestDeadline, Clock::now() + step));
    worker.sweep.async_wait([&worker, timeout](beast::error_code ec) {
        if (!ec) sweep(worker, timeout);
    });
}

void watch(Worker& worker, const std::shared_ptr<Session>& session, std::chrono::milliseconds timeout) {
    worker.sessions.push_back(session);
    // A new connection's deadline comes after those of the others: the sweep's time stands.
    if (worker.sweeping) return;
    worker.sweeping = true;
    scheduleSweep(worker, session->deadline(), timeout);
}

}  // namespace

void HttpServer::Impl::accept() {
    std::size_t index = nextWorker;
    nextWorker = (nextWorker + 1) % workers.size();
    acceptor->async_accept(workers[index]->ioc, [this, index](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors or memory: retrying at once would only spin; let some
            // connections end first.
            log.refused(Refusal::NotAccepted);
            acceptPause->expires_after(std::chrono::milliseconds(100));
            acceptPause->async_wait([this](beast::error_code waitEc) {
                if (!waitEc) accept();
            });
            return;
        }
        auto peer = socket.remote_endpoint(ec);
        if (!ec) {
            net::ip::address address = plainAddress(peer.address());
            ConnectionCaps::Ticket ticket;
            if (admitted(caps, log, address, ticket, socket)) {
                socket.set_option(tcp::no_delay(true), ec);
                auto session =
                    std::make_shared<Session>(*this, index, std::move(socket), std::move(ticket), address);
                net::post(workers[index]->ioc, [this, session, &worker = *workers[index]] {
                    watch(worker, session, std::chrono::milliseconds(options.idleTimeoutMs));
                    session->start();
                });
            }
        }
        accept();
    });
}

void HttpServer::Impl::scheduleLogFlush() {
    logTimer->expires_after(std::chrono::seconds(options.logIntervalS));
    logTimer->async_wait([this](beast::error_code ec) {
        if (ec) return;
        log.flushRefusals();
        scheduleLogFlush();
    });
}

void HttpServer::Impl::stop() {
    beast::error_code ignored;
    acceptor->close(ignored);
    logTimer->cancel();
    acceptPause->cancel();
    for (auto& w : workers) w->ioc.stop();
}

HttpServer::HttpServer(const Options& options, const Routes& routes, ConnectionCaps& caps, Log& log)
    : impl_(std::make_unique<Impl>(options, routes, caps, log)) {}
HttpServer::~HttpServer() = default;

bool HttpServer::listen(std::string& error) {
    Impl& s = *impl_;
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
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < s.workers.size(); ++i)
        threads.emplace_back([w = s.workers[i].get()] { w->ioc.run(); });
    s.workers.front()->ioc.run();
    for (auto& t : threads) t.join();
}

}  // namespace lx::server
