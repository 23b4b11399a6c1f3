#include "postgres_cluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "processes.h"

namespace lx::server {
namespace {

namespace fs = std::filesystem;

// The newest server of those installed (Debian keeps each version apart).
std::string serverBinaries() {
    std::string best;
    int bestVersion = -1;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && fs::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    return best;
}

// The user the server runs as: this process's own, or nobody when this is root.
std::optional<std::string> serverUser() {
    if (geteuid() != 0) return std::nullopt;
    return std::string("nobody");
}

SpawnOptions asServerUser() {
    SpawnOptions options;
    options.user = serverUser();
    return options;
}

// Where create() makes its clusters: a folder of this form and nothing else is ever removed.
constexpr std::string_view folderPrefix = "/tmp/leximba-pg-";

bool isClusterFolder(const std::string& folder) {
    if (folder.size() != folderPrefix.size() + 6 || folder.compare(0, folderPrefix.size(), folderPrefix) != 0)
        return false;
    return std::all_of(folder.begin() + static_cast<std::ptrdiff_t>(folderPrefix.size()), folder.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        pid_t pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t ppid;
        if (rest >> state >> ppid && ppid == parent) children.push_back(pid);
    }
    return children;
}

}  // namespace

std::unique_ptr<PostgresCluster> PostgresCluster::create(std::string& error) {
    std::string bin = serverBinaries();
    if (bin.empty()) {
        error = "no PostgreSQL server under /usr/lib/postgresql (scripts/setup installs it)";
        return nullptr;
    }
    // Under /tmp: a socket's path must stay short.
    std::string pattern = std::string(folderPrefix) + "XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return nullptr;
    }
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster(pattern, true));
    if (auto user = serverUser()) {
        const passwd* account = getpwnam(user->c_str());
        if (!account || chown(pattern.c_str(), account->pw_uid, account->pw_gid) != 0) {
            error = "cannot give the folder to " + *user;
            return nullptr;
        }
    }
    std::string output;
    int status = runCommand({bin + "/initdb", "-D", pattern + "/data", "-U", "leximba", "--auth=trust", "-E",
                             "UTF8", "--no-locale", "--no-sync", "--no-instructions"},
                            asServerUser(), &output);
    if (status != 0) {
        error = "initdb failed: " + output;
        return nullptr;
    }
    // Only the socket in the folder; writes reach the system's cache before a commit returns,
    // which a killed server keeps, and are not synced, which only a power cut would need. The
    // server's own default lets a commit return before its log is written, so that what keeps
    // an answered send through a crash of the server is the service's setting for its sessions.
    std::ofstream(pattern + "/data/postgresql.auto.conf", std::ios::app)
        << "listen_addresses = ''\nunix_socket_directories = '" << pattern
        << "'\nfsync = off\nsynchronous_commit = off\nmax_connections = 300\nshared_buffers = 32MB\n";
    return cluster;
}

std::unique_ptr<PostgresCluster> PostgresCluster::attach(const std::string& folder) {
    return std::unique_ptr<PostgresCluster>(new PostgresCluster(folder, false));
}

PostgresCluster::~PostgresCluster() {
    stop();
    std::error_code ec;
    if (owned_) fs::remove_all(folder_, ec);
}

bool PostgresCluster::start(std::string& error) {
    SpawnOptions options = asServerUser();
    std::string log = folder_ + "/server.log";
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (auto user = serverUser()) {
        const passwd* account = getpwnam(user->c_str());
        if (account) (void)!fchown(fd, account->pw_uid, account->pw_gid);
    }
    options.out = options.err = fd;
    postmaster_ = spawn({serverBinaries() + "/postgres", "-D", folder_ + "/data"}, options);
    ::close(fd);
    if (postmaster_ <= 0) {
        error = "cannot start postgres";
        return false;
    }
    return waitUntilReady(error);
}

bool PostgresCluster::startDetached(std::string& error) {
    std::string output;
    int status = runCommand({serverBinaries() + "/pg_ctl", "-D", folder_ + "/data", "-l",
                             folder_ + "/server.log", "-w", "-t", "60", "start"},
                            asServerUser(), &output);
    if (status != 0) {
        error = "pg_ctl start failed: " + output;
        return false;
    }
    return waitUntilReady(error);
}

bool PostgresCluster::waitUntilReady(std::string& error) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string info = "host=" + folder_ + " user=leximba dbname=postgres";
    while (std::chrono::steady_clock::now() < deadline) {
        if (PQping(info.c_str()) == PQPING_OK) return true;
        if (postmaster_ > 0 && waitpid(postmaster_, nullptr, WNOHANG) == postmaster_) {
            error = "postgres ended at its start; see " + folder_ + "/server.log";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "postgres did not take connections within a minute";
    return false;
}

void PostgresCluster::stop() {
    if (postmaster_ <= 0) return;
    kill(postmaster_, SIGINT);  // fast shutdown
    waitpid(postmaster_, nullptr, 0);
    postmaster_ = -1;
}

void PostgresCluster::killHard() {
    if (postmaster_ <= 0) return;
    std::vector<pid_t> children = childrenOf(postmaster_);
    kill(postmaster_, SIGKILL);
    for (pid_t child : children) kill(child, SIGKILL);
    waitpid(postmaster_, nullptr, 0);
    postmaster_ = -1;
    // Its children are no longer ours to wait for: wait until none is left running.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (pid_t child : children) {
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), {});
            auto close = text.rfind(')');
            if (close == std::string::npos || text.compare(close + 2, 1, "Z") == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

void PostgresCluster::stopDetachedAndRemove() {
    // The folder may come from a file that an earlier run left: anything else than a cluster's own
    // folder is left alone.
    if (!isClusterFolder(folder_)) return;
    runCommand({serverBinaries() + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-w", "stop"},
               asServerUser());
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::string PostgresCluster::address(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + folder_ + "&user=leximba";
}

bool PostgresCluster::createDatabase(const std::string& name, std::string& error) const {
    std::string info = "host=" + folder_ + " user=leximba dbname=postgres";
    PGconn* conn = PQconnectdb(info.c_str());
    bool ok = false;
    // Databases made at once from one template can collide: try a few times.
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
        if (PQstatus(conn) != CONNECTION_OK) break;
        PGresult* r = PQexec(conn, ("CREATE DATABASE \"" + name + "\"").c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) error = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ok && PQstatus(conn) != CONNECTION_OK) error = PQerrorMessage(conn);
    PQfinish(conn);
    return ok;
}

void PostgresCluster::dropDatabase(const std::string& name) const {
    std::string info = "host=" + folder_ + " user=leximba dbname=postgres";
    PGconn* conn = PQconnectdb(info.c_str());
    if (PQstatus(conn) == CONNECTION_OK)
        PQclear(PQexec(conn, ("DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)").c_str()));
    PQfinish(conn);
}

}  // namespace lx::server
