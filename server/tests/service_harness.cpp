#include "service_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

struct HttpClient::Impl {
    net::io_context ioc;
    tcp::socket socket{ioc};
    beast::flat_buffer buffer;

    Answer readAnswer() {
        http::response_parser<http::string_body> parser;
        parser.body_limit(1 << 20);
        beast::error_code ec;
        http::read(socket, buffer, parser, ec);
        if (ec) return {0, "read failed: " + ec.message()};
        return {static_cast<int>(parser.get().result_int()), parser.get().body()};
    }
};

HttpClient::HttpClient(unsigned short port) : impl_(new Impl) {
    impl_->socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
}

HttpClient::~HttpClient() {
    delete impl_;
}

Answer HttpClient::request(const std::string& method, const std::string& target, const std::string& body,
                           const std::string& extraHeader) {
    std::string bytes = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!extraHeader.empty()) bytes += extraHeader + "\r\n";
    if (method == "POST") {
        bytes += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n";
    }
    bytes += "\r\n" + body;
    return raw(bytes);
}

Answer HttpClient::get(const std::string& target) {
    return request("GET", target, {});
}
Answer HttpClient::post(const std::string& target, const std::string& body) {
    return request("POST", target, body);
}

Answer HttpClient::raw(const std::string& bytes) {
    beast::error_code ec;
    net::write(impl_->socket, net::buffer(bytes), ec);
    if (ec) return {0, "write failed: " + ec.message()};
    return impl_->readAnswer();
}

bool HttpClient::waitForClose() {
    char byte;
    beast::error_code ec;
    impl_->socket.read_some(net::buffer(&byte, 1), ec);
    return ec == net::error::eof || ec == net::error::connection_reset;
}

std::int64_t utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    auto t =
        sys_days{year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}} +
        hours{hour} + minutes{minute} + seconds{second};
    return duration_cast<seconds>(t.time_since_epoch()).count();
}

std::string sendForm(const std::string& nickname, const std::string& score, int game, int mode) {
    return lx::UrlVars{{"nickname", nickname},
                       {"score", score},
                       {"gameid", std::to_string(game)},
                       {"gameMode", std::to_string(mode)}}
        .encode();
}

namespace {

// Starts the command, its standard output and error on the given descriptors, with these
// "NAME=value" settings over the environment.
pid_t spawn(const std::vector<std::string>& command, int out, int err,
            const std::vector<std::string>& settings = {}) {
    std::vector<std::string> all = command;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        bool replaced = false;
        for (const auto& s : settings)
            replaced |= entry.substr(0, s.find('=') + 1) == s.substr(0, s.find('=') + 1);
        if (!replaced) environment.emplace_back(entry);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The descriptors are close-on-exec, so only 1 and 2 stay open in the command: a
        // grandchild holding another copy of a pipe (the script starts the service in the
        // background) would keep the reader from ever seeing its end.
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

std::vector<std::string> binaryWith(const std::vector<std::string>& args) {
    std::vector<std::string> command{LEADERBOARD_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ServiceProcess::ServiceProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = spawn(binaryWith(args), out[1], log);
    close(log);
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
    if (line.find('\n') != std::string::npos) port_ = static_cast<unsigned short>(std::stoi(line));
}

ServiceProcess::~ServiceProcess() {
    if (pid_ > 0) stop();
}

void ServiceProcess::killHard() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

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

int runCommand(const std::vector<std::string>& command, const std::vector<std::string>& settings,
               std::string* output) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    pid_t pid = spawn(command, out[1], out[1], settings);
    close(out[1]);
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) *output = text;
    return exitStatus(status);
}

ServiceTest::ServiceTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "leaderboard-test-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    setClock(utc(2026, 3, 10, 12));
}

ServiceTest::~ServiceTest() {
    services_.clear();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

ServiceProcess& ServiceTest::start(std::vector<std::string> extra) {
    std::vector<std::string> args{"--database",
                                  (dir_ / "scores.db").string(),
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
    services_.push_back(std::make_unique<ServiceProcess>(args, dir_ / "service.log"));
    EXPECT_TRUE(services_.back()->started()) << log();
    return *services_.back();
}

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

std::string ServiceTest::list(int game, int mode, const std::string& datum) {
    HttpClient client(services_.back()->port());
    std::string target = "/loadAir.php?gameid=" + std::to_string(game) + "&mod=" + std::to_string(mode);
    if (!datum.empty()) target += "&datum=" + datum;
    Answer a = client.get(target);
    EXPECT_EQ(a.status, 200) << target << ": " << a.body;
    return a.body;
}

}  // namespace lx::server
