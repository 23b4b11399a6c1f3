#pragma once
// Runs the leaderboard binary as a child process and talks HTTP to it.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lx::server {

struct Answer {
    int status = 0;
    std::string body;
};

// One keep-alive connection to the service.
class HttpClient {
public:
    explicit HttpClient(unsigned short port);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    Answer get(const std::string& target);
    Answer post(const std::string& target, const std::string& body);
    // Sends bytes as they are and reads one answer.
    Answer raw(const std::string& bytes);
    // The extra header line lets a test make a header as large as it needs.
    Answer request(const std::string& method, const std::string& target, const std::string& body,
                   const std::string& extraHeader = {});
    // Blocks until the service closes the connection; true if it did.
    bool waitForClose();

private:
    struct Impl;
    Impl* impl_;
};

// Seconds since 1970 of a UTC date and time.
std::int64_t utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

// A form body of a send, encoded as the game encodes it.
std::string sendForm(const std::string& nickname, const std::string& score, int game, int mode);

class ServiceProcess {
public:
    ServiceProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool started() const { return port_ != 0; }
    unsigned short port() const { return port_; }
    void killHard();
    // SIGTERM and wait; the exit status.
    int stop();

private:
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

// Exit status of the binary run with these arguments to the end.
int runToExit(const std::vector<std::string>& args, std::string* output = nullptr);
// The same for any command, with "NAME=value" settings over the environment; output holds
// its standard output and error.
int runCommand(const std::vector<std::string>& command, const std::vector<std::string>& settings,
               std::string* output = nullptr);

// A temporary folder with a database, a test clock and a log; starts services on it.
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    ~ServiceTest() override;

    // Starts a service on this test's database with these arguments added to the defaults
    // (any port, test clock, no send limit).
    ServiceProcess& start(std::vector<std::string> extra = {});
    void setClock(std::int64_t unixSeconds);
    std::string log() const;

    // One send and one read on a fresh connection to the last service started.
    Answer send(const std::string& nickname, std::int64_t score, int game, int mode);
    std::string list(int game, int mode, const std::string& datum = {});

    std::filesystem::path dir_;
    std::vector<std::unique_ptr<ServiceProcess>> services_;
};

}  // namespace lx::server
