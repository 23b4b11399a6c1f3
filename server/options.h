#pragma once
// The service's command line.

#include <optional>
#include <string>
#include <vector>

namespace lb {

struct Options {
    std::string address = "127.0.0.1";
    unsigned short port = 8765;  // 0: any free port (see printPort)
    std::string database;
    std::string dayZone = "UTC";
    std::string basePath = "/";  // the requests are also served under this path
    std::string promoImage;      // empty: the promo answer carries no image
    std::string promoLink;
    std::string webRoot;    // the browser game's folder, served under play/ (empty: not served)
    double sendRate = 2;    // sends per second and client address; 0 turns the limit off
    double sendBurst = 30;  // sends an address may make at once
    unsigned threads = 0;   // 0: one per core
    unsigned idleTimeoutMs = 15000;
    unsigned logIntervalS = 60;
    bool printPort = false;
    bool sharedDatabase = false;  // other processes write the database too
    std::string testClock;
    bool help = false;
};

struct ParsedOptions {
    std::optional<Options> options;  // nothing: error says why
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace lb
