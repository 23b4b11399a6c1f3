/*
 * Turns the command line into an Options value, or into one error text for the caller to print. A
 * table maps the options that take a value to small setters, which parse the text straight into a
 * field and report whether it was acceptable; flags are handled apart. Checks that depend on
 * several options, and defaults worked out from the machine, wait until the arguments are all
 * read, so options may come in any order. The first problem ends the parse.
 */
#include "server/options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <thread>

#include <boost/asio/ip/address.hpp>

#ifdef __linux__
#include <sched.h>
#endif

namespace lx::server {
namespace {

// Succeeds only when the whole text is a number that fits T. from_chars takes no leading space or
// plus sign and stops at the first foreign character, so 80a fails the end test; empty text and
// overflow set ec and leave out unchanged.
template <typename T>
bool parseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// Defaults and limits are written out by hand here, so a change to maxRetentionDays or to a rule
// in parseOptions needs the same change in this text. The raw string ends at the first closing
// parenthesis followed by a double quote, so the text cannot contain that pair.
std::string usage() {
    return R"(Usage: leximba-leaderboard --database ADDRESS [options]

The leaderboard service of the Leximba game: stores the scores players send and answers the
boards' top lists over HTTP.

Options:
  --database ADDRESS   where the boards are kept (required): an SQLite database file,
                       created if missing, or a PostgreSQL database that several
                       instances share, as postgresql://user@host:port/name (libpq's
                       connection address; keep its password in ~/.pgpass or PGPASSFILE
                       rather than on the command line)
  --listen ADDRESS     address to listen on (default 127.0.0.1)
  --port N             port to listen on (default 8765; 0 picks a free port)
  --print-port         write the bound port on standard output once listening
  --base-path PATH     also serve the requests under this path, e.g. /leximba/ (default /)
  --day-zone ZONE      time zone of the day boundary of the daily lists: UTC, an offset
                       such as +02:00 or -0530, or a zone name such as Europe/Berlin
                       (default UTC)
  --promo-image URL    the image of the promo answer (default: none, so no image is offered)
  --promo-link URL     the link of the promo answer
  --web-root DIR       also serve the browser game's files (the web build's play folder)
                       under play/, read once at start
  --send-rate R        sends per second allowed per client address (default 2; 0 turns the
                       limit off)
  --send-burst N       sends an address may make at once before the rate applies (default 30)
  --threads N          worker threads (default: one per core the process may use)
  --idle-timeout-ms N  close a connection that is idle or sends its request slower than this
                       (default 15000)
  --max-connections N  connections held at once (default: as many as the open-file limit
                       allows, which the service raises as far as it may)
  --max-connections-per-address N
                       connections held at once from one address (default 64; 0: no cap)
  --trusted-proxy ADDRESS
                       a reverse proxy in front of the service (may be given more than
                       once): its connections count only towards the total cap, and the
                       player's address for the send limit is the last one it added to
                       X-Forwarded-For (or the PROXY header, with --proxy-protocol)
  --proxy-protocol     the trusted proxies start each connection with a PROXY protocol
                       header (version 1 or 2) that names the player's address, which then
                       counts towards the caps per address too; a connection of theirs
                       without a valid one is closed (needs --trusted-proxy)
  --retention-days N   rows of daily lists older than N days are removed (default 8, from
                       1 to 36500); all-time rows stay
  --log-interval S     seconds between the log lines that count refused requests (default 60)
  --test-clock FILE    for tests: read the current time, in seconds since 1970, from FILE
                       at each request instead of the system clock
  --help               show this text
)";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    ParsedOptions result;
    // The returned setter refers to the field inside o, not to this call's parameter, so it stays
    // usable after the call, but no longer than o lives.
    auto number = [](auto& field) {
        return [&field](const std::string& v) { return parseNumber(v, field); };
    };
    auto text = [](std::string& field) {
        return [&field](const std::string& v) {
            field = v;
            return true;
        };
    };
    // Zero passes despite the name: --send-rate 0 turns the limit off. The comparison also refuses
    // NaN, the length test refuses 2x, and what stod throws for text that is no number or is out
    // of range becomes an ordinary refusal.
    auto positive = [](double& field) {
        return [&field](const std::string& v) {
            try {
                std::size_t used = 0;
                field = std::stod(v, &used);
                return used == v.size() && field >= 0;
            } catch (...) {
                return false;
            }
        };
    };
    const std::map<std::string, std::function<bool(const std::string&)>> valued{
        {"--database", text(o.database)},
        {"--listen", text(o.address)},
        {"--port", number(o.port)},
        {"--base-path", text(o.basePath)},
        {"--day-zone", text(o.dayZone)},
        {"--promo-image", text(o.promoImage)},
        {"--promo-link", text(o.promoLink)},
        {"--web-root", text(o.webRoot)},
        {"--send-rate", positive(o.sendRate)},
        {"--send-burst", positive(o.sendBurst)},
        {"--threads", number(o.threads)},
        {"--idle-timeout-ms", number(o.idleTimeoutMs)},
        {"--log-interval", number(o.logIntervalS)},
        {"--test-clock", text(o.testClock)},
        {"--max-connections", number(o.maxConnections)},
        {"--max-connections-per-address", number(o.maxConnectionsPerAddress)},
        {"--retention-days", number(o.retentionDays)},
        {"--trusted-proxy",
         [&o](const std::string& v) {
             // Passing ec picks the overload that does not throw. A host name is refused, since
             // make_address resolves nothing.
             boost::system::error_code ec;
             boost::asio::ip::make_address(v, ec);
             if (ec) return false;
             o.trustedProxies.push_back(v);
             return true;
         }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Splits at the first equals sign, so --web-root=a=b gives the value a=b.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            // Kept apart from the value itself, so --promo-link= sets an empty text instead of
            // taking the next argument.
            inlineValue = true;
        }
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name == "--print-port") {
            o.printPort = true;
            continue;
        }
        if (name == "--proxy-protocol") {
            o.proxyProtocol = true;
            continue;
        }
        auto it = valued.find(name);
        if (it == valued.end()) {
            result.error = "unknown option " + name;
            return result;
        }
        if (!inlineValue) {
            // No value starts with "--": that is the next option, the value left out (a file of
            // that name is still "./--name" or "--database=--name").
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                result.error = name + " needs a value";
                return result;
            }
            // Stepping i past the value keeps the loop from reading it as an option. A single
            // leading dash is allowed, so --day-zone -0530 reaches its setter.
            value = args[++i];
        }
        if (!it->second(value)) {
            result.error = "bad value for " + name + ": " + value;
            return result;
        }
    }
    // Comes before the checks below, so --help works without --database.
    if (o.help) {
        result.options = o;
        return result;
    }
    if (o.database.empty()) {
        result.error = "--database is required";
        return result;
    }
    // The leading slash goes first: after it the path cannot be empty, which back() needs. Empty
    // text becomes / and leximba becomes /leximba/.
    if (o.basePath.empty() || o.basePath.front() != '/') o.basePath.insert(0, "/");
    if (o.basePath.back() != '/') o.basePath += '/';
    // A burst of 0.5 is quietly raised to 1, whereas the checks below refuse the value.
    if (o.sendBurst < 1) o.sendBurst = 1;
    if (o.idleTimeoutMs == 0 || o.logIntervalS == 0 || o.retentionDays == 0) {
        result.error = "--idle-timeout-ms, --log-interval and --retention-days must be above 0";
        return result;
    }
    // The day before which rows go is counted back from today in whole days: a retention past
    // what that count holds would wrap round to today and remove the rows being kept.
    if (o.retentionDays > maxRetentionDays) {
        result.error = "--retention-days must be at most " + std::to_string(maxRetentionDays);
        return result;
    }
    if (o.proxyProtocol && o.trustedProxies.empty()) {
        result.error = "--proxy-protocol needs --trusted-proxy: the proxies whose header is believed";
        return result;
    }
    // Zero stands for the default and is replaced here, so the connection limit, the boards and
    // the server all work from the same real count.
    if (o.threads == 0) o.threads = defaultThreads();
    result.options = o;
    return result;
}

unsigned defaultThreads() {
#ifdef __linux__
    cpu_set_t set;
    // Counts the cores this process may run on, not those of the machine: bound to 2 of 16, it
    // gets 2. If the call fails, the general count below is used.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    // hardware_concurrency may return 0 when the count is unknown; the maximum keeps at least one
    // worker.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace lx::server
