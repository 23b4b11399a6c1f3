#pragma once
// A PostgreSQL server of the tests' own: a cluster made in a temporary folder, listening on a
// Unix socket there and on no network address. PostgreSQL refuses to run as root, so a test run
// by root runs it as `nobody`, who then owns the folder.

#include <sys/types.h>

#include <memory>
#include <string>

namespace lx::server {

class PostgresCluster {
public:
    // Makes a cluster in a new temporary folder; nothing and a reason on failure.
    static std::unique_ptr<PostgresCluster> create(std::string& error);
    // One that another process made and runs, in that folder; it is left running.
    static std::unique_ptr<PostgresCluster> attach(const std::string& folder);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Runs the server as a child of this process until stop() or killHard(); true once it
    // takes connections.
    bool start(std::string& error);
    // Runs it apart from this process, to be stopped by stopDetached() from any process.
    bool startDetached(std::string& error);
    // Stops what start() ran: a fast shutdown.
    void stop();
    // The server and every process of it killed at once, as a crash would.
    void killHard();
    // Stops a detached server and removes the folder; one of another form than create() makes
    // is left alone.
    void stopDetachedAndRemove();
    // Leaves the server running and the folder in place when this object goes.
    void leaveRunning() { owned_ = false; }

    const std::string& folder() const { return folder_; }
    // libpq's address of a database of the cluster.
    std::string address(const std::string& database) const;
    // Makes or drops a database; false and a reason on failure.
    bool createDatabase(const std::string& name, std::string& error) const;
    void dropDatabase(const std::string& name) const;

private:
    explicit PostgresCluster(std::string folder, bool owned) : folder_(std::move(folder)), owned_(owned) {}
    bool waitUntilReady(std::string& error) const;

    std::string folder_;
    bool owned_;             // the folder goes when this object does
    pid_t postmaster_ = -1;  // when run by start()
};

}  // namespace lx::server
