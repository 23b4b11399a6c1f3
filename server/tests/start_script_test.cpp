// scripts/start-leaderboard: starts the service in the background, waits until it answers
// and prints its pid. server/start-instances: several instances on PostgreSQL behind nginx.

#include <gtest/gtest.h>
#include <signal.h>

#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "service_harness.h"

namespace lx::server {
namespace {

using StartScriptTest = ServiceTest;

// Only the settings are filled in, each a NAME=value string in the calls below; the other options
// keep their defaults.
SpawnOptions withSettings(std::vector<std::string> settings) {
    SpawnOptions options;
    options.settings = std::move(settings);
    return options;
}

// Stops what a script started in the background, however the test ends.
class Stopper {
public:
    // The callable runs in the destructor, so it also runs when a failed ASSERT returns early from
    // the test. What it captures by reference must outlive the Stopper; with copying deleted, one
    // object stops once.
    explicit Stopper(std::function<void()> stop) : stop_(std::move(stop)) {}
    ~Stopper() { stop_(); }
    Stopper(const Stopper&) = delete;
    Stopper& operator=(const Stopper&) = delete;

private:
    std::function<void()> stop_;
};

// Binding to port 0 lets the system pick a free port, and the acceptor closes on return. Nothing
// reserves the number after that, so use it soon.
unsigned short freePort() {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return probe.local_endpoint().port();
}

TEST_F(StartScriptTest, StartsTheServiceWithItsDatabaseInTheDataFolderAndPrintsThePid) {
    unsigned short port = freePort();
    // The order matters: the start with a given path below reuses entries 0 and 1 and replaces
    // only the port.
    const std::vector<std::string> settings{"XDG_DATA_HOME=" + dir_.string(),
                                            "LEXIMBA_LEADERBOARD_BIN=" LEADERBOARD_BINARY,
                                            "LEXIMBA_LEADERBOARD_PORT=" + std::to_string(port)};
    std::string output;
    ASSERT_EQ(runCommand({START_SCRIPT}, withSettings(settings), &output), 0) << output;
    // stol reads the number at the start of the output and throws if there is none, so the pid
    // must come first in what the script prints.
    pid_t pid = static_cast<pid_t>(std::stol(output));
    // Checked before any kill: a pid of 0 would signal the test's own process group.
    ASSERT_GT(pid, 0);
    Stopper stopService([pid] { kill(pid, SIGTERM); });
    EXPECT_TRUE(std::filesystem::exists(dir_ / "leximba" / "leaderboard.db"));
    {
        HttpClient client(port);
        EXPECT_EQ(client.post("/submitAir.php", sendForm("Ann", "5", 304, 100)).status, 200);
        EXPECT_EQ(client.get("/loadAir.php?gameid=304&mod=100").body, "cant=1&nick0=Ann&score0=5");
    }
    // A second start finds the port taken and says so instead of printing a pid.
    std::string second;
    EXPECT_EQ(runCommand({START_SCRIPT}, withSettings(settings), &second), 1);
    EXPECT_NE(second.find("already listens"), std::string::npos) << second;
    // Signal 0 delivers nothing; kill returns 0 as long as the process exists and may be
    // signalled.
    EXPECT_EQ(kill(pid, 0), 0) << "the first service still runs";

    // A database path given on the command line is used as it is.
    unsigned short other = freePort();
    std::filesystem::path given = dir_ / "elsewhere" / "board.db";
    ASSERT_EQ(runCommand({START_SCRIPT, given.string()},
                         withSettings(
                             {settings[0], settings[1], "LEXIMBA_LEADERBOARD_PORT=" + std::to_string(other)}),
                         &output),
              0)
        << output;
    pid_t elsewhere = static_cast<pid_t>(std::stol(output));
    Stopper stopElsewhere([elsewhere] { kill(elsewhere, SIGTERM); });
    EXPECT_TRUE(std::filesystem::exists(given));
    EXPECT_EQ(kill(elsewhere, 0), 0);
}

// The instances share one database, so this fixture has database() give a PostgreSQL one instead
// of an SQLite file.
class InstancesScriptTest : public ServiceTest {
protected:
    StoreKind storeKind() const override { return StoreKind::Postgres; }
};

TEST_F(InstancesScriptTest, StartsInstancesBehindNginxAndStopsThemAll) {
    unsigned short port = freePort();
    std::string folder;
    // Set up before the start, so that a start failing halfway is cleaned up too. After the
    // explicit stop at the end of the test it runs a second time, and its exit status is ignored.
    Stopper stopAll([this] { runCommand({INSTANCES_SCRIPT, "--stop", (dir_ / "run").string()}); });
    ASSERT_EQ(runCommand({INSTANCES_SCRIPT, "--instances", "2", "--port", std::to_string(port), "--folder",
                          (dir_ / "run").string(), database(), "--", "--send-rate", "0", "--threads", "1"},
                         withSettings({"LEXIMBA_LEADERBOARD_BIN=" LEADERBOARD_BINARY}), &folder),
              0)
        << folder;
    {
        const std::string list = "/loadAir.php?gameid=304&mod=100", ann = "cant=1&nick0=Ann&score0=5";
        HttpClient client(port);
        EXPECT_EQ(client.get(list).body, "cant=0");
        EXPECT_EQ(client.post("/submitAir.php", sendForm("Ann", "5", 304, 100)).body, "result=stored");
        // Nothing between the players and the instances keeps an answer (a cache would still
        // hold the empty list just read): nginx passes this connection through to one instance,
        // which stored the send and answers with it at once.
        int withAnn = 0;
        // Each matching read adds 1, so the count runs from 0 to 4, and one match is enough.
        for (int i = 0; i < 4; ++i) withAnn += client.get(list).body == ann;
        EXPECT_GE(withAnn, 1);
        // Every instance answers with the send, the others through the database's notice.
        for (int i = 0; i < 4; ++i) {
            std::string body;
            // The deadline is set anew for each of the four rounds, so a round never eats into the
            // next one's time.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // A new client each time means a new connection, which nginx can hand to another
            // instance. Only the empty list is retried: any other wrong body ends the loop and
            // fails the comparison at once.
            do body = HttpClient(port).get(list).body;
            while (body == "cant=0" && std::chrono::steady_clock::now() < deadline);
            EXPECT_EQ(body, ann) << i;
        }
    }
    {
        // An instance reached past nginx, without its header, answers nobody.
        std::ifstream portFile(dir_ / "run" / "instance1.port");
        unsigned short instance = 0;
        portFile >> instance;
        HttpClient direct(instance);
        // Without a limit, an instance that stayed silent but kept the connection open would hang
        // the test. A read that gives up counts as closed, so status 0 covers both cases.
        direct.setReadTimeout(5000);
        EXPECT_EQ(direct.get("/loadAir.php?gameid=304&mod=100").status, 0);
    }
    // Read before the stop, so that the pids are known afterwards whatever the stop does to the
    // folder.
    std::vector<pid_t> pids;
    std::ifstream in(dir_ / "run" / "pids");
    for (pid_t pid; in >> pid;) pids.push_back(pid);
    // The two instances asked for, and nginx in front of them.
    EXPECT_EQ(pids.size(), 3u);
    EXPECT_EQ(runCommand({INSTANCES_SCRIPT, "--stop", (dir_ / "run").string()}), 0);
    // Checked right after the stop command returns, so the script has to wait for the processes to
    // end, not just signal them.
    for (pid_t pid : pids) EXPECT_NE(kill(pid, 0), 0) << pid << " still runs";
}

// --help tells how to use it; another option is refused before anything is made, rather than
// taken for a database path (whose folder would be made).
TEST_F(StartScriptTest, AnswersHelpAndRefusesAnOptionBeforeMakingAnything) {
    const std::vector<std::string> settings{"XDG_DATA_HOME=" + dir_.string(),
                                            "LEXIMBA_LEADERBOARD_BIN=" LEADERBOARD_BINARY};
    // Lists only the top level of the current folder. A set is compared because directory
    // iteration has no fixed order.
    auto entries = [] {
        std::set<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
            found.insert(entry.path());
        return found;
    };
    const auto before = entries();
    std::string help;
    EXPECT_EQ(runCommand({START_SCRIPT, "--help"}, withSettings(settings), &help), 0) << help;
    EXPECT_NE(help.find("scripts/start-leaderboard [database path]"), std::string::npos) << help;
    std::string refused;
    // Status 2 stands for refused arguments, apart from the 1 given when the port is taken.
    EXPECT_EQ(runCommand({START_SCRIPT, "--port"}, withSettings(settings), &refused), 2) << refused;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "leximba")) << "no database is made for a refused start";
    EXPECT_EQ(entries(), before) << "nothing is made where it runs";
}

TEST(InstancesScript, AnswersHelpAndRefusesBadArgumentsAtOnce) {
    std::string help;
    EXPECT_EQ(runCommand({INSTANCES_SCRIPT, "--help"}, {}, &help), 0) << help;
    for (const char* option : {"--instances N", "--port P", "--stop DIR", "LEXIMBA_LEADERBOARD_BIN"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " in\n" << help;
    // The help must not run on into the script's own shell commands.
    EXPECT_EQ(help.find("set -euo"), std::string::npos) << help;
    // Each case but the last names a database, so that the refusal comes from the option itself;
    // the last gives no arguments at all. Port 70000 is a number but above 65535, the highest
    // port.
    const std::vector<std::vector<std::string>> bad{
        {"--bogus", "postgresql:///x"},
        {"--instances", "0", "postgresql:///x"},
        {"--instances", "two", "postgresql:///x"},
        {"--port", "70000", "postgresql:///x"},
        {"--port", "http", "postgresql:///x"},
        {},
    };
    for (const auto& args : bad) {
        std::vector<std::string> command{INSTANCES_SCRIPT};
        command.insert(command.end(), args.begin(), args.end());
        std::string output;
        EXPECT_EQ(runCommand(command, {}, &output), 2)
            << (args.empty() ? "" : args.front()) << ": " << output;
    }
}

// The README's nginx configuration, as it stands there but for its port, certificate and
// instances, runs and carries a list read over TLS to an instance started as the README starts
// them.
class ReadmeConfigurationTest : public ServiceTest {};

// Replaces every occurrence and resumes after the inserted text, so a replacement that contains
// the searched text is not replaced again: x:1 to x:12 in "x:1 x:1" gives "x:12 x:12". Text that
// is not found fails the test but comes back unchanged, and the test goes on.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
    auto at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what << " is no longer in the README's configuration";
    while (at != std::string::npos) {
        text.replace(at, what.size(), with);
        at = text.find(what, at + with.size());
    }
    return text;
}

TEST_F(ReadmeConfigurationTest, TheReadmesNginxConfigurationCarriesAListReadOverTls) {
    std::ifstream readme(SERVER_README);
    // The empty second iterator is the end of the stream. A README that cannot be opened gives an
    // empty text, which the ASSERT below reports.
    std::string text((std::istreambuf_iterator<char>(readme)), {});
    auto from = text.find("```\nworker_processes auto;");
    ASSERT_NE(from, std::string::npos) << "no nginx configuration in " SERVER_README;
    // Skips the three backquotes and the line break, so that the next search finds the closing
    // fence rather than this one.
    from += 4;
    std::string config = text.substr(from, text.find("```", from) - from);

    std::string dir = dir_.string();
    std::string output;
    // A self-signed certificate for one day; -nodes leaves the key without a passphrase, which
    // nginx would otherwise ask for at its start.
    ASSERT_EQ(runCommand({"/bin/sh", "-c",
                          "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                          "-subj /CN=localhost -keyout '" +
                              dir + "/tls.key' -out '" + dir + "/tls.crt'"},
                         {}, &output),
              0)
        << output;
    ServiceProcess& instance =
        start({"--listen", "127.0.0.1", "--trusted-proxy", "127.0.0.1", "--proxy-protocol"});
    unsigned short port = freePort();
    // All three upstreams become the one instance, so whichever nginx picks can answer.
    for (const char* upstream : {"127.0.0.1:8801", "127.0.0.1:8802", "127.0.0.1:8803"})
        config = replaced(config, upstream, "127.0.0.1:" + std::to_string(instance.port()));
    // The blank after 443 is part of the match and is put back, so that the words after it stay
    // separate.
    config = replaced(config, "listen 443 ", "listen 127.0.0.1:" + std::to_string(port) + " ");
    config = replaced(config, "/etc/ssl/scores.example.org.crt", dir + "/tls.crt");
    config = replaced(config, "/etc/ssl/private/scores.example.org.key", dir + "/tls.key");
    config = replaced(config, "worker_processes auto;", "worker_processes 1;");
    // Where this machine's nginx keeps the stream module apart, it is loaded as start-instances
    // loads it; and the run's files stay in the test's folder.
    std::string module = "/usr/lib/nginx/modules/ngx_stream_module.so";
    // nginx -V writes to stderr, hence the redirection. The pattern wants a blank or the line's
    // end after the option, so --with-stream=dynamic and --with-stream_ssl_module do not count as
    // built in.
    bool builtIn =
        runCommand({"/bin/sh", "-c", "nginx -V 2>&1 | grep -q -- '--with-stream\\( \\|$\\)'"}) == 0;
    // load_module has to precede the blocks that use the module, so it goes on the first line. The
    // temporary stream closes at the end of the statement, so the file is complete when nginx
    // reads it.
    std::ofstream(dir + "/nginx.conf")
        << (builtIn || !std::filesystem::exists(module) ? "" : "load_module " + module + ";\n") << "pid "
        << dir << "/nginx.pid;\nerror_log " << dir << "/nginx.log;\n"
        << config;
    // -e names the error log for the time before the configuration is read, when nginx would
    // otherwise open its default one.
    std::string nginx = "nginx -p '" + dir + "' -e '" + dir + "/nginx.log' -c '" + dir + "/nginx.conf'";
    // A dry run first: a mistake in the configuration shows up here with nginx's message, not as a
    // timeout below.
    ASSERT_EQ(runCommand({"/bin/sh", "-c", nginx + " -t"}, {}, &output), 0) << output << config;

    // exec puts nginx in the shell's place, and daemon off keeps it in the foreground, so the pid
    // is nginx's own and can be signalled and waited for.
    pid_t server = spawn({"/bin/sh", "-c", "exec " + nginx + " -g 'daemon off;'"});
    // Must come before the Stopper: kill with -1 would signal every process this user may signal.
    ASSERT_GT(server, 0);
    Stopper stopNginx([server] {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    });
    std::string answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // nginx may not listen yet; a failed connection prints no HTTP line and is tried again after
    // 50 ms, for up to 10 seconds.
    do {
        // The input ends as soon as printf is done; -ign_eof keeps s_client reading until the
        // server closes, which Connection: close makes it do.
        runCommand({"/bin/sh", "-c",
                    "printf 'GET /loadAir.php?gameid=304&mod=100 HTTP/1.1\\r\\nHost: localhost\\r\\n"
                    "Connection: close\\r\\n\\r\\n' | openssl s_client -quiet -ign_eof -connect 127.0.0.1:" +
                        std::to_string(port) + " 2>/dev/null"},
                   {}, &answer);
        if (answer.find("HTTP/1.1") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    // The status line up to OK is 15 characters; a shorter or empty answer simply compares
    // unequal.
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK") << answer;
    // The blank line that ends the headers is part of the search, so cant=0 has to be the start of
    // the body.
    EXPECT_NE(answer.find("\r\n\r\ncant=0"), std::string::npos) << answer;
}

}  // namespace
}  // namespace lx::server
