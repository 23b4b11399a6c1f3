#pragma once
// The service's command line.

#include <optional>
#include <string>
#include <vector>

namespace lx::server {

// A hundred years: as good as keeping every day.
inline constexpr unsigned maxRetentionDays = 36500;

struct Options {
    std::string address = "127.0.0.1";
    unsigned short port = 8765;  // 0: any free port (see printPort)
    std::string database;        // an SQLite file, or a postgresql:// address
    std::string dayZone = "UTC";
    std::string basePath = "/";  // the requests are also served under this path
    std::string promoImage;      // empty: the promo answer carries no image
    std::string promoLink;
    std::string webRoot;    // the browser game's folder, served under play/ (empty: not served)
    double sendRate = 2;    // sends per second and client address; 0 turns the limit off
    double sendBurst = 30;  // sends an address may make at once
    unsigned threads = 0;   // 0: one per core the process may run on
    unsigned idleTimeoutMs = 15000;
    unsigned logIntervalS = 60;
    unsigned maxConnections = 0;              // 0: as many as the open-file limit allows
    unsigned maxConnectionsPerAddress = 64;   // 0: no cap per address
    std::vector<std::string> trustedProxies;  // peers that name the player (X-Forwarded-For)
    bool proxyProtocol = false;               // the trusted proxies name the player in a PROXY header instead
    unsigned retentionDays = 8;               // daily rows older than this many days are removed
    bool printPort = false;
    std::string testClock;
    bool help = false;
};

struct ParsedOptions {
    std::optional<Options> options;  // nothing: error says why
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();
// The threads the service runs by default: the cores this process may run on.
unsigned defaultThreads();

}  // namespace lx::server
