#pragma once
// Runs the leaderboard binary as a child process, on either store, and talks HTTP to it.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "postgres_cluster.h"
#include "processes.h"

namespace lx::server {

struct Answer {
    int status = 0;
    std::string body;
    std::string contentLength;  // the header's value, empty when there is none
    bool keepsOpen = true;      // the answer did not say it closes the connection
};

// One keep-alive connection to the service.
class HttpClient {
public:
    // From `source` (any loopback address, so that a test can be several clients).
    explicit HttpClient(unsigned short port, const std::string& source = "127.0.0.1");
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    Answer get(const std::string& target);
    Answer post(const std::string& target, const std::string& body);
    // Sends bytes as they are and reads one answer.
    Answer raw(const std::string& bytes);
    // Sends bytes as they are and reads nothing.
    void write(const std::string& bytes);
    // Reads one answer; `head`: the answer to a HEAD, which has no body whatever its length.
    Answer read(bool head = false);
    // The extra header line lets a test make a header as large as it needs.
    Answer request(const std::string& method, const std::string& target, const std::string& body,
                   const std::string& extraHeader = {});
    // Blocks until the service closes the connection; true if it did.
    bool waitForClose();
    // Later reads give up after this long (they fail as if closed).
    void setReadTimeout(int milliseconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Seconds since 1970 of a UTC date and time.
std::int64_t utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

// A form body of a send, encoded as the game encodes it.
std::string sendForm(const std::string& nickname, const std::string& score, int game, int mode);

class ServiceProcess {
public:
    ServiceProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile,
                   SpawnOptions options = {});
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

enum class StoreKind { Sqlite, Postgres };
void PrintTo(StoreKind kind, std::ostream* out);

// The PostgreSQL server of this test run: the one CTest started for all tests (named by the
// LEXIMBA_TEST_POSTGRES file), or else one of this process's own.
PostgresCluster& testCluster();

// A temporary folder with a database, a test clock and a log; starts services on it.
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    ~ServiceTest() override;

    // The store the test's services use.
    virtual StoreKind storeKind() const { return StoreKind::Sqlite; }
    // This test's database: its SQLite file, or a PostgreSQL database made for it.
    const std::string& database();
    // Starts a service on this test's database with these arguments added to the defaults
    // (any port, test clock, no send limit, two threads).
    ServiceProcess& start(std::vector<std::string> extra = {});
    void setClock(std::int64_t unixSeconds);
    std::string log() const;
    // Rows of the store's table for which the SQL condition holds.
    std::int64_t countRows(const std::string& condition);
    // One statement on the store's database, beside the services: the first column of the
    // row it gives (0 when it gives none), nothing when it fails.
    std::optional<std::int64_t> runSql(const std::string& sql);
    // The name of the store's table of rows.
    std::string table() const;
    // The database given up and made again empty (for a test that runs cases on fresh ones).
    void freshDatabase();

    // One send and one read on a fresh connection to the last service started.
    Answer send(const std::string& nickname, std::int64_t score, int game, int mode);
    std::string list(int game, int mode, const std::string& datum = {});

    std::filesystem::path dir_;
    std::vector<std::unique_ptr<ServiceProcess>> services_;
    std::optional<unsigned> openFileLimit_;      // for the services started from now on
    std::optional<unsigned> openFileHardLimit_;  // and the hard one, when above it

private:
    std::string database_;
    std::string postgresName_;
};

// The same tests on either store: TEST_P, instantiated with BOTH_STORES.
class BothStores : public ServiceTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    StoreKind storeKind() const override { return GetParam(); }
};
std::string storeName(const ::testing::TestParamInfo<StoreKind>& info);

}  // namespace lx::server

#define BOTH_STORES(suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), \
                             storeName)
