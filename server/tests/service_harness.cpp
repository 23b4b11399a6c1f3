/*
 * Runs the service binary as a child process and lets tests reach it over loopback HTTP and
 * through direct SQL. A test fixture owns a temporary folder, a clock file, a log and a database
 * made on first use; its start method spawns a service on a port the kernel picks and learns that
 * port from a pipe. The send and list helpers then open a connection to the service started last,
 * so a start has to come first. Services are stopped before their database or folder is removed.
 */
#include "service_harness.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/url_vars.h"

namespace lx::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// The socket read with a time limit on each wait for bytes, as Beast's reads want a stream.
struct TimedReads {
    int fd;
    std::chrono::milliseconds timeout;

    // Fills only the first buffer of the sequence. A short read is allowed here, because the Beast
    // and Asio read loops call again until they have enough.
    template <class Buffers>
    std::size_t read_some(const Buffers& buffers, beast::error_code& ec) {
        net::mutable_buffer first = *net::buffer_sequence_begin(buffers);
        pollfd ready{fd, POLLIN, 0};
        // The limit covers one wait, not the whole response: with 30000 ms, a peer that sends a
        // byte every 20 seconds never times out.
        if (poll(&ready, 1, static_cast<int>(timeout.count())) != 1) {
            ec = net::error::timed_out;
            return 0;
        }
        ssize_t n = recv(fd, first.data(), first.size(), 0);
        if (n > 0) {
            ec = {};
            return static_cast<std::size_t>(n);
        }
        // Zero bytes from recv means the peer closed in order, which becomes eof; a negative
        // result carries errno, so a reset stays distinguishable from a close.
        ec = n == 0 ? beast::error_code(net::error::eof)
                    : beast::error_code(errno, boost::system::system_category());
        return 0;
    }
    // Beast's synchronous stream requirements ask for this throwing overload beside the one with
    // an error code.
    template <class Buffers>
    std::size_t read_some(const Buffers& buffers) {
        beast::error_code ec;
        std::size_t n = read_some(buffers, ec);
        if (ec) throw boost::system::system_error(ec);
        return n;
    }
};

struct HttpClient::Impl {
    net::io_context ioc;
    tcp::socket socket{ioc};
    // Kept between reads, since one recv may bring bytes of the following response too; the next
    // read starts with those.
    beast::flat_buffer buffer;
    std::chrono::milliseconds timeout{30000};

    // Made anew for a read, so a changed timeout applies from the next read on.
    TimedReads reads() { return {socket.native_handle(), timeout}; }
};

HttpClient::HttpClient(unsigned short port, const std::string& source) : impl_(std::make_unique<Impl>()) {
    auto& socket = impl_->socket;
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(net::ip::make_address(source), 0));
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
HttpClient::~HttpClient() = default;

// Content-Length is written for POST alone, counted from the body. The reply to a HEAD may
// announce a length with no body behind it, so read is told not to wait for one.
Answer HttpClient::request(const std::string& method, const std::string& target, const std::string& body,
                           const std::string& extraHeader) {
    std::string bytes = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!extraHeader.empty()) bytes += extraHeader + "\r\n";
    if (method == "POST") {
        bytes += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n";
    }
    bytes += "\r\n" + body;
    write(bytes);
    return read(method == "HEAD");
}

Answer HttpClient::get(const std::string& target) {
    return request("GET", target, {});
}
Answer HttpClient::post(const std::string& target, const std::string& body) {
    return request("POST", target, body);
}

void HttpClient::write(const std::string& bytes) {
    beast::error_code ec;
    // A write error is dropped on purpose: the service may answer and close before it has taken
    // all the bytes, and the read that follows shows the outcome.
    net::write(impl_->socket, net::buffer(bytes), ec);
}

Answer HttpClient::raw(const std::string& bytes) {
    write(bytes);
    return read();
}

Answer HttpClient::read(bool head) {
    http::response_parser<http::string_body> parser;
    // Bodies over 1 MiB (1 << 20 bytes) end in a read error.
    parser.body_limit(1 << 20);
    parser.skip(head);
    beast::error_code ec;
    TimedReads stream = impl_->reads();
    http::read(stream, impl_->buffer, parser, ec);
    // Status 0 marks a failed read, be it a timeout, a close or a malformed response; the body
    // then holds the reason.
    if (ec) return {0, "read failed: " + ec.message(), {}, false};
    const auto& response = parser.get();
    return {static_cast<int>(response.result_int()), response.body(),
            std::string(response[http::field::content_length]), response.keep_alive()};
}

// True on an orderly close or a reset, false when a wait passes the timeout with the connection
// still open.
bool HttpClient::waitForClose() {
    // Whatever the service still sends before it closes is read and let go.
    char chunk[512];
    beast::error_code ec;
    TimedReads stream = impl_->reads();
    while (!ec) stream.read_some(net::buffer(chunk), ec);
    return ec == net::error::eof || ec == net::error::connection_reset;
}

void HttpClient::setReadTimeout(int milliseconds) {
    impl_->timeout = std::chrono::milliseconds(milliseconds);
}

std::int64_t utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    auto t =
        sys_days{year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}} +
        hours{hour} + minutes{minute} + seconds{second};
    return duration_cast<seconds>(t.time_since_epoch()).count();
}

// The score is text, so a test can also send one that is not a number.
std::string sendForm(const std::string& nickname, const std::string& score, int game, int mode) {
    return lx::UrlVars{{"nickname", nickname},
                       {"score", score},
                       {"gameid", std::to_string(game)},
                       {"gameMode", std::to_string(mode)}}
        .encode();
}

namespace {

std::vector<std::string> binaryWith(const std::vector<std::string>& args) {
    std::vector<std::string> command{LEADERBOARD_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

}  // namespace

ServiceProcess::ServiceProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile,
                               SpawnOptions options) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    // Append mode lets services started in turn share one log without overwriting earlier lines.
    int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    options.out = out[1];
    options.err = log;
    pid_ = spawn(binaryWith(args), options);
    close(log);
    // The parent's copy of the write end has to go, or read would never see the end of the pipe
    // when the child dies before printing a port.
    close(out[1]);
    // The service writes its port once it listens; wait for that line, not for a time.
    std::string line;
    pollfd pfd{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&pfd, 1, 10000) == 1) {
        char chunk[64];
        ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        line.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // stoi stops at the newline, so "43121\n" gives 43121. Without a full line the port keeps its
    // initial value.
    if (line.find('\n') != std::string::npos) port_ = static_cast<unsigned short>(std::stoi(line));
}

ServiceProcess::~ServiceProcess() {
    if (pid_ > 0) stop();
}

// SIGKILL cannot be handled, so the service gets no chance to shut down. Clearing pid_ after the
// wait keeps a later stop or the destructor from signalling a process that has reused the number.
void ServiceProcess::killHard() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Asks for an orderly end and waits without a time limit. Returns -1 if nothing is running,
// otherwise what exitStatus makes of the wait status.
int ServiceProcess::stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return exitStatus(status);
}

int runToExit(const std::vector<std::string>& args, std::string* output) {
    return runCommand(binaryWith(args), {}, output);
}

PostgresCluster& testCluster() {
    // Initialised once per test process. A readable state file leads to attaching to the cluster
    // in the folder it names; otherwise an own one is created and started. A failure is remembered
    // as null, so later calls throw at once instead of trying again.
    static std::unique_ptr<PostgresCluster> cluster = [] {
        const char* state = std::getenv("LEXIMBA_TEST_POSTGRES");
        std::string folder;
        if (state && (std::ifstream(state) >> folder)) return PostgresCluster::attach(folder);
        std::string error;
        auto own = PostgresCluster::create(error);
        if (!own || !own->start(error)) {
            ADD_FAILURE() << "cannot run PostgreSQL for the tests: " << error;
            own.reset();
        }
        return own;
    }();
    if (!cluster) throw std::runtime_error("no PostgreSQL for the tests");
    return *cluster;
}

std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "sqlite" : "postgres";
}

void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL");
}

ServiceTest::ServiceTest() {
    // Memory, where there is a folder of it: syncs cost nothing there, and a killed process
    // keeps what it wrote all the same.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "leaderboard-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string.
    dir_ = mkdtemp(pattern.data());
    setClock(utc(2026, 3, 10, 12));
}

ServiceTest::~ServiceTest() {
    services_.clear();
    if (!postgresName_.empty()) testCluster().dropDatabase(postgresName_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// Creates the database on first call and returns the same address until freshDatabase. With SQLite
// this is only a path. PostgreSQL names join process id and counter, as in test_4711_3, so
// parallel test processes can share a cluster.
const std::string& ServiceTest::database() {
    if (!database_.empty()) return database_;
    if (storeKind() == StoreKind::Sqlite) return database_ = (dir_ / "scores.db").string();
    static int made = 0;
    postgresName_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(++made);
    std::string error;
    if (!testCluster().createDatabase(postgresName_, error)) ADD_FAILURE() << error;
    return database_ = testCluster().address(postgresName_);
}

// Destroys the services, so references returned by start are invalid afterwards. The SQLite side
// files go along with the main file, as a leftover write-ahead log belongs to the old database.
// Clearing the names makes the next database() call set up a new one.
void ServiceTest::freshDatabase() {
    services_.clear();
    if (!postgresName_.empty()) testCluster().dropDatabase(postgresName_);
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(dir_ / ("scores.db" + std::string(suffix)), ec);
    database_.clear();
    postgresName_.clear();
}

ServiceProcess& ServiceTest::start(std::vector<std::string> extra) {
    std::vector<std::string> args{"--database",
                                  database(),
                                  "--port",
                                  "0",
                                  "--print-port",
                                  "--test-clock",
                                  (dir_ / "clock").string(),
                                  "--send-rate",
                                  "0",
                                  "--threads",
                                  "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    SpawnOptions options;
    options.openFileLimit = openFileLimit_;
    options.openFileHardLimit = openFileHardLimit_;
    // Held by pointer, so the returned reference survives later starts.
    services_.push_back(std::make_unique<ServiceProcess>(args, dir_ / "service.log", options));
    EXPECT_TRUE(services_.back()->started()) << log();
    return *services_.back();
}

// Gives the first column of the first row as an integer, 0 for a completed command such as DELETE,
// and nothing on an SQL error. Pass a single statement: sqlite3_prepare_v2 compiles only the
// first, while PQexec runs them all.
std::optional<std::int64_t> ServiceTest::runSql(const std::string& sql) {
    std::optional<std::int64_t> value;
    if (storeKind() == StoreKind::Sqlite) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            // A running service may hold the lock, so wait up to 5 seconds for it.
            sqlite3_busy_timeout(db, 5000);
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
                int rc = sqlite3_step(s);
                if (rc == SQLITE_ROW) value = sqlite3_column_int64(s, 0);
                if (rc == SQLITE_DONE) value = 0;
            }
            // Finalizing comes before closing, because sqlite3_close refuses while a statement is
            // open.
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return value;
    }
    PGconn* conn = PQconnectdb(database().c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK) value = std::stoll(PQgetvalue(r, 0, 0));
    if (PQresultStatus(r) == PGRES_COMMAND_OK) value = 0;
    PQclear(r);
    PQfinish(conn);
    return value;
}

std::string ServiceTest::table() const {
    return storeKind() == StoreKind::Sqlite ? "best" : "leximba_best";
}

// A failed query gives -1, which cannot be mistaken for zero matching rows.
std::int64_t ServiceTest::countRows(const std::string& condition) {
    return runSql("SELECT count(*) FROM " + table() + " WHERE " + condition).value_or(-1);
}

// The rename replaces the clock in one step, so a service reading it meets the old or the new
// time, never a half-written file. The temporary stream is closed, and thus flushed, before the
// rename.
void ServiceTest::setClock(std::int64_t unixSeconds) {
    std::ofstream(dir_ / "clock.tmp") << unixSeconds << "\n";
    std::filesystem::rename(dir_ / "clock.tmp", dir_ / "clock");
}

std::string ServiceTest::log() const {
    std::ifstream in(dir_ / "service.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Answer ServiceTest::send(const std::string& nickname, std::int64_t score, int game, int mode) {
    HttpClient client(services_.back()->port());
    return client.post("/submitAir.php", sendForm(nickname, std::to_string(score), game, mode));
}

// The datum goes into the target unchanged, so it must already be URL-encoded; empty leaves the
// parameter out. A status other than 200 fails the test but still returns the body.
std::string ServiceTest::list(int game, int mode, const std::string& datum) {
    HttpClient client(services_.back()->port());
    std::string target = "/loadAir.php?gameid=" + std::to_string(game) + "&mod=" + std::to_string(mode);
    if (!datum.empty()) target += "&datum=" + datum;
    Answer a = client.get(target);
    EXPECT_EQ(a.status, 200) << target << ": " << a.body;
    return a.body;
}

}  // namespace lx::server
