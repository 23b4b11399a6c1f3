// Whole-process measurements of the game under an X display (Xvfb): cold start to the first
// presented frame and to the end of the menu set-up, each against the floor program; idle
// CPU on the main menu; peak resident memory on the main menu against the floor's.
//
//   bench_process --game PATH --floor PATH [--runs N] [--idle-seconds S] [--cold-only]
//
// Each run starts from an empty home folder, as a first launch. The first frame is the
// "first-present" line the program appends to the file LEXIMBA_TRACE names; the menu
// set-up has ended when the profile store file holds "update2", which the menu's set-up
// writes (seen through inotify). Times are from just before exec, on the steady clock.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* storeFile = "leximbaSssss.json";
constexpr auto menuLimit = std::chrono::seconds(20);
constexpr int introMs = lx::Shell::introMs;  // the menu comes after the intro

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A child process; ended (and reaped) with the object if it still runs.
class Child {
public:
    Child(const std::string& program, const fs::path& home, const fs::path& traceFile) {
        start_ = Clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("HOME", home.c_str(), 1);
            ::unsetenv("XDG_DATA_HOME");
            ::setenv("LEXIMBA_TRACE", traceFile.c_str(), 1);
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return start_; }
    // Asks the program to end (SDL turns SIGTERM into a quit) and returns its exit code.
    int stop() {
        if (exited_) return code_;
        ::kill(pid_, SIGTERM);
        return wait();
    }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return code_;
    }

private:
    pid_t pid_ = -1;
    Clock::time_point start_;
    bool exited_ = false;
    int code_ = 0;
};

// A fresh home folder with the game's preference folder already made (so it can be watched).
struct Home {
    fs::path root;
    Home() {
        std::string pattern = (fs::temp_directory_path() / "leximba-bench.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::perror("mkdtemp");
        root = pattern;
        fs::create_directories(prefs());
    }
    ~Home() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;
    fs::path prefs() const { return root / ".local/share/leximba"; }
    fs::path trace() const { return root / "trace"; }
};

std::optional<long long> traceValue(const fs::path& file, const std::string& event) {
    std::ifstream in(file);
    std::string name;
    long long value = 0;
    while (in >> name >> value)
        if (name == event) return value;
    return std::nullopt;
}

std::optional<Clock::time_point> tracedTime(const fs::path& file, const std::string& event) {
    auto v = traceValue(file, event);
    if (!v) return std::nullopt;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(*v)));
}

bool holds(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(text) != std::string::npos;
}

// Waits until the profile store in `folder` holds "update2": the moment is when the file
// that holds it was closed or renamed into place.
std::optional<Clock::time_point> waitForMenu(int inotifyFd, const fs::path& folder, pid_t pid) {
    auto deadline = Clock::now() + menuLimit;
    alignas(inotify_event) char buf[4096];
    while (Clock::now() < deadline) {
        pollfd p{inotifyFd, POLLIN, 0};
        int n = ::poll(&p, 1, 100);
        auto seen = Clock::now();
        if (n > 0) {
            ssize_t len = ::read(inotifyFd, buf, sizeof buf);
            bool touched = false;
            for (ssize_t off = 0; off < len;) {
                auto* e = reinterpret_cast<inotify_event*>(buf + off);
                if (e->len && std::strcmp(e->name, storeFile) == 0) touched = true;
                off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
            if (touched && holds(folder / storeFile, "\"update2\"")) return seen;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;  // ended early
    }
    return std::nullopt;
}

struct Status {
    long hwmKb = 0, rssKb = 0;
    long voluntarySwitches = 0, involuntarySwitches = 0;
};

Status procStatus(pid_t pid) {
    Status s;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        auto value = [&] { return std::atol(line.c_str() + line.find(':') + 1); };
        if (line.rfind("VmHWM:", 0) == 0) s.hwmKb = value();
        if (line.rfind("VmRSS:", 0) == 0) s.rssKb = value();
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.voluntarySwitches = value();
        if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) s.involuntarySwitches = value();
    }
    return s;
}

// User plus system CPU time of the process (all its threads), in clock ticks.
long long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name may hold spaces: the fields start after its closing parenthesis.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

struct Summary {
    double median = 0, min = 0, max = 0;
};
Summary summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    return s;
}

void printRow(const char* what, const Summary& s, const char* unit) {
    std::printf("  %-40s median %8.1f %s   (min %.1f, max %.1f)\n", what, s.median, unit, s.min, s.max);
}

const char* verdict(bool ok) {
    return ok ? "met" : "MISSED";
}

struct GameRun {
    double firstFrameMs = 0, menuMs = 0;
    bool ok = false;
};

// One first launch of the game up to the end of the menu set-up; then `onMenu(pid)` while
// the game stays on the menu, and the game is asked to quit.
template <class OnMenu>
GameRun launchGame(const std::string& game, OnMenu onMenu) {
    GameRun r;
    Home home;
    int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(fd, home.prefs().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    Child child(game, home.root, home.trace());
    auto menu = waitForMenu(fd, home.prefs(), child.pid());
    ::close(fd);
    auto first = tracedTime(home.trace(), "first-present");
    if (!menu || !first) {
        std::fprintf(stderr, "bench_process: the game did not reach the menu (%s)\n",
                     first ? "no store with update2" : "no first-present line");
        return r;
    }
    r.firstFrameMs = msBetween(child.started(), *first);
    r.menuMs = msBetween(child.started(), *menu);
    onMenu(child.pid());
    int code = child.stop();
    r.ok = code == 0;
    if (!r.ok) std::fprintf(stderr, "bench_process: the game ended with %d\n", code);
    return r;
}

struct FloorRun {
    double firstFrameMs = 0;
    long hwmKb = 0;
    bool ok = false;
};

FloorRun launchFloor(const std::string& floor) {
    FloorRun r;
    Home home;
    Child child(floor, home.root, home.trace());
    int code = child.wait();
    auto first = tracedTime(home.trace(), "first-present");
    if (code != 0 || !first) {
        std::fprintf(stderr, "bench_process: the floor program failed (exit %d)\n", code);
        return r;
    }
    r.firstFrameMs = msBetween(child.started(), *first);
    r.hwmKb = static_cast<long>(traceValue(home.trace(), "vmhwm-kb").value_or(0));
    r.ok = true;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::string game, floor;
    int runs = 20;
    double idleSeconds = 10;
    bool coldOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--cold-only") {
            coldOnly = true;
            continue;
        }
        if (i + 1 >= argc) break;
        if (a == "--game")
            game = argv[i + 1];
        else if (a == "--floor")
            floor = argv[i + 1];
        else if (a == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--idle-seconds")
            idleSeconds = std::max(1.0, std::atof(argv[i + 1]));
    }
    if (game.empty() || floor.empty() || !std::getenv("DISPLAY")) {
        std::fprintf(stderr,
                     "usage: DISPLAY=:n bench_process --game PATH --floor PATH [--runs N] [--idle-seconds S] "
                     "[--cold-only]\n");
        return 2;
    }

    // Cold start, the two programs taking turns so that a busy moment of the machine
    // falls on both. One launch of each first warms the page cache.
    launchFloor(floor);
    launchGame(game, [](pid_t) {});
    std::vector<double> floorFirst, floorHwm, gameFirst, gameMenu;
    for (int i = 0; i < runs; ++i) {
        FloorRun f = launchFloor(floor);
        if (f.ok) {
            floorFirst.push_back(f.firstFrameMs);
            floorHwm.push_back(static_cast<double>(f.hwmKb));
        }
        GameRun g = launchGame(game, [](pid_t) {});
        if (g.ok) {
            gameFirst.push_back(g.firstFrameMs);
            gameMenu.push_back(g.menuMs);
        }
    }
    if (floorFirst.empty() || gameFirst.empty()) return 1;
    Summary ff = summarise(floorFirst), gf = summarise(gameFirst), gm = summarise(gameMenu);
    double firstRatio = gf.median / ff.median;
    std::printf("Cold start, first launch, %zu runs of each (exec to the moment):\n", gameFirst.size());
    printRow("floor: first presented frame", ff, "ms");
    printRow("game: first presented frame", gf, "ms");
    printRow("game: end of the menu set-up", gm, "ms");
    std::printf("  first frame: %.2f x the floor (target at most 1.3 x: %s)\n", firstRatio,
                verdict(firstRatio <= 1.3));
    std::printf("  menu set-up: %.2f x the floor; %.1f ms beside the intro's %d ms\n", gm.median / ff.median,
                gm.median - introMs, introMs);
    if (coldOnly) return 0;

    // Idle and memory: one more launch left on the menu.
    long long ticks = 0;
    Status before, after;
    double seconds = 0;
    GameRun idle = launchGame(game, [&](pid_t pid) {
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the menu's first frames settle
        before = procStatus(pid);
        long long t0 = cpuTicks(pid);
        auto c0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        ticks = cpuTicks(pid) - t0;
        seconds = msBetween(c0, Clock::now()) / 1000;
        after = procStatus(pid);
    });
    if (!idle.ok) return 1;
    double cpuPercent =
        100.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
    double wakeups = static_cast<double>(after.voluntarySwitches - before.voluntarySwitches) / seconds;
    std::printf("Idle on the main menu over %.1f s:\n", seconds);
    std::printf("  CPU %.2f %% of one core (%lld ticks of %ld per s; target under 1 %%: %s)\n", cpuPercent,
                ticks, ::sysconf(_SC_CLK_TCK), verdict(cpuPercent < 1));
    std::printf("  %.1f voluntary context switches per s (the main thread's wake-ups and any others)\n",
                wakeups);

    Summary fh = summarise(floorHwm);
    double extraMb = (static_cast<double>(after.hwmKb) - fh.median) / 1024;
    std::printf("Peak resident memory (VmHWM):\n");
    std::printf("  floor %.1f MB, game on the main menu %.1f MB (resident now %.1f MB)\n", fh.median / 1024,
                static_cast<double>(after.hwmKb) / 1024, static_cast<double>(after.rssKb) / 1024);
    std::printf("  game - floor = %.1f MB (target at most 25 MB: %s)\n", extraMb, verdict(extraMb <= 25));
    return 0;
}
