// Whole-process figures of the real game in its window under an X display (Xvfb), on the
// renderer it picks, each beside the floor (bench_floor: a bare SDL program with the same
// window, renderer and font doing the same work), the two taking turns in one run:
//
//   cold     exec to the first presented frame; exec to the end of the process when asked
//            to quit at that frame (start, first frame and exit)
//   idle     the main menu left alone (the floor: its window left alone): CPU of every
//            thread, wake-ups of every thread, peak memory
//   countdown  a round's countdown ticking (the floor: one line drawn again a second)
//   motion   the pointer moving over the menu, pressing nothing (the floor: over its window)
//   frames   the frames the game draws on the menu (a tile pressed and let go) and in a round
//            (the countdown's tick), and every frame drawn in full, on the menu and in a round
//            (the floor: a full-window picture every frame): CPU and time per frame
//
//   bench_process --game PATH --floor PATH [--before PATH] [--runs N] [--repeats N]
//                 [--seconds S] [--only NAME,...]
//
// With --before, an earlier build of the game takes its turn after the game's in every
// measurement, and each of the game's figures shows that build's beside it.
//
// Each game launch starts from a fresh home folder: the cold start as a first launch, the
// others as a returning player (a profile with the notices seen), so the menu opens
// without a notice. Times are from just before exec, on the steady clock. CPU is the sum
// of every thread's time on a CPU (/proc/<pid>/task/*/schedstat), wake-ups the sum of every
// thread's voluntary context switches. The countdown and motion need xdotool.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/stage.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto firstFrameLimit = std::chrono::seconds(20);
constexpr int windowW = 450;  // the window both programs open, in pixels
constexpr double toWindow = windowW / lx::Stage::width;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

Clock::time_point fromNs(long long ns) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

// A fresh home folder; with `returning`, the game's profile of a player who has seen the
// notices.
struct Home {
    fs::path root;
    explicit Home(bool returning) {
        std::string pattern = (fs::temp_directory_path() / "leximba-bench.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::perror("mkdtemp");
        root = pattern;
        fs::create_directories(root / ".local/share/leximba");
        if (returning)
            std::ofstream(root / ".local/share/leximba/leximbaSssss.json")
                << R"({"nick":"ZOE","score":120,"best":80,"consent":1,"rated":0,"mute":0,"update1":1,"update2":1})";
    }
    ~Home() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;
    fs::path trace() const { return root / "trace"; }
};

// A child process, ended (and reaped) with the object if it still runs.
class Child {
public:
    Child(const std::vector<std::string>& argv, const Home& home, const std::vector<std::string>& env) {
        start_ = Clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("HOME", home.root.c_str(), 1);
            ::unsetenv("XDG_DATA_HOME");
            ::setenv("LEXIMBA_TRACE", home.trace().c_str(), 1);
            for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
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
    // Asks the program to quit (SDL turns SIGTERM into a quit); its exit code.
    int stop() {
        if (!exited_) ::kill(pid_, SIGTERM);
        return wait();
    }
    int wait() {
        if (exited_) return code_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ended_ = Clock::now();
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return code_;
    }
    Clock::time_point ended() const { return ended_; }
    bool running() {
        if (exited_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        ended_ = Clock::now();
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return false;
    }

private:
    pid_t pid_ = -1;
    Clock::time_point start_, ended_;
    bool exited_ = false;
    int code_ = 0;
};

std::vector<std::pair<std::string, long long>> traceLines(const fs::path& file) {
    std::vector<std::pair<std::string, long long>> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string name;
        long long value = 0;
        if (s >> name >> value) out.emplace_back(name, value);
    }
    return out;
}

std::optional<long long> traceValue(const fs::path& file, const std::string& event) {
    for (auto& [name, value] : traceLines(file))
        if (name == event) return value;
    return std::nullopt;
}

struct TracedFrame {
    long long start, end;
};
std::vector<TracedFrame> tracedFrames(const fs::path& file) {
    std::vector<TracedFrame> out;
    std::ifstream in(file);
    std::string name;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        long long a = 0, b = 0;
        if (s >> name >> a >> b && name == "frame") out.push_back({a, b});
    }
    return out;
}

// Waits until the program has presented its first frame (the trace file has the line).
std::optional<Clock::time_point> waitForFirstFrame(Child& child, const Home& home) {
    int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(fd, home.root.c_str(), IN_CLOSE_WRITE);
    auto deadline = Clock::now() + firstFrameLimit;
    std::optional<Clock::time_point> seen;
    alignas(inotify_event) char buf[4096];
    while (!seen && Clock::now() < deadline && child.running()) {
        if (auto ns = traceValue(home.trace(), "first-present")) {
            seen = fromNs(*ns);
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0)
            while (::read(fd, buf, sizeof buf) > 0) {
            }
    }
    ::close(fd);
    return seen;
}

// Every thread's time on a CPU and voluntary switches, and the peak resident memory.
struct Counters {
    double cpuMs = 0;
    long long wakeups = 0;
    int threads = 0;
    long hwmKb = 0;
};

Counters counters(pid_t pid) {
    Counters c;
    fs::path task = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(task, ec)) {
        std::ifstream sched(t.path() / "schedstat");
        long long runNs = 0;
        if (sched >> runNs) c.cpuMs += static_cast<double>(runNs) / 1e6;
        std::ifstream status(t.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) c.wakeups += std::atoll(line.c_str() + 24);
        ++c.threads;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) c.hwmKb = std::atol(line.c_str() + 6);
    return c;
}

struct Summary {
    double median = 0, min = 0, max = 0;
    bool empty = true;
};
Summary summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    s.empty = false;
    return s;
}

std::string cell(const Summary& s, const char* unit, int decimals = 1) {
    if (s.empty) return "-";
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f %s (%.*f to %.*f)", decimals, s.median, unit, decimals, s.min,
                  decimals, s.max);
    return buf;
}

// Runs a program and returns its exit code and what it printed (for xdotool).
std::string capture(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

std::string windowOf(pid_t pid) {
    std::string ids =
        capture("xdotool search --sync --pid " + std::to_string(pid) + " --name Leximba 2>/dev/null");
    return ids.substr(0, ids.find('\n'));
}

// A press and release at a point of the stage.
void clickStage(const std::string& window, float x, float y) {
    std::string cmd = "xdotool mousemove --window " + window + " " +
                      std::to_string(std::lround(x * toWindow)) + " " +
                      std::to_string(std::lround(y * toWindow)) + " click 1 >/dev/null 2>&1";
    std::system(cmd.c_str());
}

// Moves the pointer over the window along a zigzag, about a hundred times a second,
// pressing nothing, for `seconds`.
void movePointer(const std::string& window, double seconds) {
    std::string cmd = "xdotool";
    int moves = static_cast<int>(seconds * 100);
    for (int i = 0; i < moves; ++i) {
        int x = 40 + (i * 7) % 370, y = 80 + (i * 13) % 600;
        cmd += " mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
               " sleep 0.01";
    }
    cmd += " >/dev/null 2>&1";
    std::system(cmd.c_str());
}

struct Options {
    std::string game, floor, before;
    int runs = 20, repeats = 3;
    double seconds = 10;
    std::set<std::string> only;
    bool wants(const std::string& s) const { return only.empty() || only.count(s); }
};

// ---- The cold start

struct ColdRun {
    double firstMs = 0, wholeMs = 0;
    long hwmKb = 0;
    std::string renderer;  // as the game traces it
    bool ok = false;
};

ColdRun coldRun(const std::vector<std::string>& argv) {
    ColdRun r;
    Home home(false);
    Child child(argv, home, {});
    auto first = waitForFirstFrame(child, home);
    if (!first) {
        std::fprintf(stderr, "bench_process: %s showed no frame\n", argv[0].c_str());
        return r;
    }
    int code = child.stop();
    r.firstMs = msBetween(child.started(), *first);
    r.wholeMs = msBetween(child.started(), child.ended());
    r.hwmKb = static_cast<long>(traceValue(home.trace(), "vmhwm-kb").value_or(0));
    for (auto& [name, value] : traceLines(home.trace()))
        if (name.rfind("renderer-", 0) == 0) r.renderer = name.substr(9);
    r.ok = code == 0;
    if (!r.ok) std::fprintf(stderr, "bench_process: %s ended with %d\n", argv[0].c_str(), code);
    return r;
}

// ---- The long scenarios

struct Measured {
    double seconds = 0;
    Counters before, after;
    std::vector<double> frameMs;  // wall time of each frame shown in the period
    bool ok = false;
    double cpuPercent() const { return seconds > 0 ? (after.cpuMs - before.cpuMs) / (seconds * 10) : 0; }
    double wakeupsPerSecond() const {
        return seconds > 0 ? static_cast<double>(after.wakeups - before.wakeups) / seconds : 0;
    }
    double cpuMsPerFrame() const {
        return frameMs.empty() ? 0 : (after.cpuMs - before.cpuMs) / static_cast<double>(frameMs.size());
    }
};

// Launches `argv`, lets it settle for `settleMs` after its first frame, runs `setUp` on its
// window, then measures it over `measure` (which waits or acts for the period).
Measured longRun(const std::vector<std::string>& argv, const std::vector<std::string>& env, int settleMs,
                 const std::function<void(const std::string&)>& setUp,
                 const std::function<void(const std::string&)>& measure) {
    Measured m;
    Home home(true);
    Child child(argv, home, env);
    if (!waitForFirstFrame(child, home)) {
        std::fprintf(stderr, "bench_process: %s showed no frame\n", argv[0].c_str());
        return m;
    }
    std::string window = windowOf(child.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    if (setUp) setUp(window);
    m.before = counters(child.pid());
    auto t0 = Clock::now();
    measure(window);
    m.after = counters(child.pid());
    auto t1 = Clock::now();
    m.seconds = msBetween(t0, t1) / 1000;
    int code = child.stop();
    for (const TracedFrame& f : tracedFrames(home.trace()))
        if (fromNs(f.start) >= t0 && fromNs(f.end) <= t1)
            m.frameMs.push_back(static_cast<double>(f.end - f.start) / 1e6);
    m.ok = code == 0;
    if (!m.ok) std::fprintf(stderr, "bench_process: %s ended with %d\n", argv[0].c_str(), code);
    if (m.after.threads != m.before.threads)
        std::fprintf(stderr, "bench_process: %s went from %d to %d threads while measured\n", argv[0].c_str(),
                     m.before.threads, m.after.threads);
    return m;
}

// Presses the first topic's tile on the menu and lets go away from it (so nothing opens),
// about three times a second, for `seconds`: a frame for each press and each letting go.
void pressTiles(const std::string& window, double seconds) {
    auto at = [](float x, float y) {
        return std::to_string(std::lround(x * toWindow)) + " " + std::to_string(std::lround(y * toWindow));
    };
    std::string cmd = "xdotool";
    for (int i = 0; i < static_cast<int>(seconds * 3); ++i)
        cmd += " mousemove --window " + window + " " + at(100, 152) +
               " mousedown 1 sleep 0.15 mousemove --window " + window + " " + at(325, 608) +
               " mouseup 1 sleep 0.15";
    cmd += " >/dev/null 2>&1";
    std::system(cmd.c_str());
}

// The game's way into a round: a topic on the menu, its first mode, and START on the rules.
void intoRound(const std::string& window) {
    clickStage(window, 100, 152);  // the first topic's tile
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    clickStage(window, 263, 169);  // its first mode's play button
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    clickStage(window, 195, 617);  // START
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
}

// The settling after the first frame: the game's intro and the menu's arrival.
constexpr int gameSettleMs = 3500, floorSettleMs = 500;

struct Pairs {
    std::vector<Measured> game, floor, before;
};

std::vector<double> of(const std::vector<Measured>& runs, double (Measured::*figure)() const) {
    std::vector<double> v;
    for (const Measured& m : runs)
        if (m.ok) v.push_back((m.*figure)());
    return v;
}

std::vector<double> frameTimes(const std::vector<Measured>& runs) {
    std::vector<double> v;
    for (const Measured& m : runs)
        if (m.ok) v.insert(v.end(), m.frameMs.begin(), m.frameMs.end());
    return v;
}

const char* verdict(bool ok) {
    return ok ? "met" : "**missed**";
}

void row(const std::string& what, const std::string& game, const std::string& floor, const std::string& ratio,
         const std::string& target, const std::string& met) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", what.c_str(), game.c_str(), floor.c_str(), ratio.c_str(),
                target.c_str(), met.c_str());
}

std::string number(double v, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--game")
            o.game = v;
        else if (a == "--floor")
            o.floor = v;
        else if (a == "--before")
            o.before = v;
        else if (a == "--runs")
            o.runs = std::max(1, std::atoi(v.c_str()));
        else if (a == "--repeats")
            o.repeats = std::max(1, std::atoi(v.c_str()));
        else if (a == "--seconds")
            o.seconds = std::max(1.0, std::atof(v.c_str()));
        else if (a == "--only") {
            std::stringstream s(v);
            for (std::string part; std::getline(s, part, ',');) o.only.insert(part);
        }
    }
    if (o.game.empty() || o.floor.empty() || !std::getenv("DISPLAY")) {
        std::fprintf(stderr,
                     "usage: DISPLAY=:n bench_process --game PATH --floor PATH [--before PATH] [--runs N] "
                     "[--repeats N] [--seconds S] [--only cold,idle,countdown,motion,frames]\n");
        return 2;
    }
    const std::vector<std::string> game{o.game}, before{o.before};
    const bool compared = !o.before.empty();
    // A game cell, with the earlier build's figure and how the game's compares with it.
    auto withBefore = [&](const Summary& g, const Summary& b, const char* unit, int decimals) {
        std::string gameCell = cell(g, unit, decimals);
        if (!compared || b.empty) return gameCell;
        return gameCell + "; before " + cell(b, unit, decimals) +
               (b.median > 0 ? ", " + number(g.median / b.median, "%.2f x") + " of it" : "");
    };
    // The floor draws with the renderer the game picks.
    std::string renderer = coldRun(game).renderer;
    std::vector<std::string> floorOnce{o.floor, "--wait"}, floorLine{o.floor, "--line-per-second"},
        floorFrames{o.floor, "--frames"};
    for (auto* f : {&floorOnce, &floorLine, &floorFrames})
        if (renderer == "software") f->insert(f->end(), {"--renderer", "software"});
    std::printf("The game draws with SDL's %s renderer, and so does the floor.\n\n", renderer.c_str());
    const double s = o.seconds, shortS = std::max(2.0, o.seconds / 2);
    auto waitFor = [](double seconds) {
        return [seconds](const std::string&) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        };
    };
    auto moving = [](double seconds) { return [seconds](const std::string& w) { movePointer(w, seconds); }; };

    std::printf(
        "| Figure | Game | Floor | Game / floor | Target | |\n| --- | --- | --- | --- | --- | --- |\n");

    if (o.wants("cold")) {
        // One launch of each first warms the page cache.
        coldRun(floorOnce);
        coldRun(game);
        if (compared) coldRun(before);
        std::vector<double> gf, gw, ff, fw, fh, bf, bw;
        for (int i = 0; i < o.runs; ++i) {
            ColdRun f = coldRun(floorOnce);
            if (f.ok)
                ff.push_back(f.firstMs), fw.push_back(f.wholeMs), fh.push_back(static_cast<double>(f.hwmKb));
            ColdRun g = coldRun(game);
            if (g.ok) gf.push_back(g.firstMs), gw.push_back(g.wholeMs);
            if (!compared) continue;
            ColdRun e = coldRun(before);
            if (e.ok) bf.push_back(e.firstMs), bw.push_back(e.wholeMs);
        }
        Summary a = summarise(gf), b = summarise(ff), c = summarise(gw), d = summarise(fw);
        double r1 = a.median / b.median, r2 = c.median / d.median;
        row("Exec to the first frame (" + std::to_string(gf.size()) + " runs)",
            withBefore(a, summarise(bf), "ms", 1), cell(b, "ms"), number(r1, "%.2f x"), "at most 1.15 x",
            verdict(r1 <= 1.15));
        row("Start, first frame and exit", withBefore(c, summarise(bw), "ms", 1), cell(d, "ms"),
            number(r2, "%.2f x"), "at most 1.3 x", verdict(r2 <= 1.3));
        std::fflush(stdout);
    }

    Pairs idle, countdown, motion, fullWindow, menuPress, menuFull, roundFull;
    // The game's run of a measurement, and the earlier build's right after it.
    auto gameAndBefore = [&](Pairs& p, const std::vector<std::string>& env,
                             const std::function<void(const std::string&)>& setUp,
                             const std::function<void(const std::string&)>& during) {
        p.game.push_back(longRun(game, env, gameSettleMs, setUp, during));
        if (compared) p.before.push_back(longRun(before, env, gameSettleMs, setUp, during));
    };
    for (int r = 0; r < o.repeats; ++r) {
        if (o.wants("idle")) {
            idle.floor.push_back(longRun(floorOnce, {}, floorSettleMs, nullptr, waitFor(s)));
            gameAndBefore(idle, {}, nullptr, waitFor(s));
        }
        if (o.wants("countdown")) {
            countdown.floor.push_back(longRun(floorLine, {}, floorSettleMs, nullptr, waitFor(s)));
            gameAndBefore(countdown, {}, intoRound, waitFor(s));
        }
        if (o.wants("motion")) {
            motion.floor.push_back(longRun(floorOnce, {}, floorSettleMs, nullptr, moving(shortS)));
            gameAndBefore(motion, {}, nullptr, moving(shortS));
        }
        if (o.wants("frames")) {
            const std::vector<std::string> everyFrame{"LEXIMBA_DRAW_EVERY_FRAME=1"};
            auto pressing = [&](const std::string& w) { pressTiles(w, shortS); };
            fullWindow.floor.push_back(longRun(floorFrames, {}, floorSettleMs, nullptr, waitFor(shortS)));
            gameAndBefore(menuPress, {}, nullptr, pressing);
            menuPress.floor.push_back(longRun(floorOnce, {}, floorSettleMs, nullptr, pressing));
            gameAndBefore(menuFull, everyFrame, nullptr, waitFor(shortS));
            gameAndBefore(roundFull, everyFrame, intoRound, waitFor(shortS));
        }
    }

    auto cpuRow = [&](const std::string& what, const Pairs& p, const std::string& target,
                      std::optional<bool> met) {
        Summary g = summarise(of(p.game, &Measured::cpuPercent)),
                f = summarise(of(p.floor, &Measured::cpuPercent));
        row(what + ", CPU of every thread",
            withBefore(g, summarise(of(p.before, &Measured::cpuPercent)), "%", 3), cell(f, "%", 3),
            f.median > 0 ? number(g.median / f.median, "%.2f x") : "-", target,
            met ? verdict(*met) : std::string());
        return g;
    };
    auto wakeRow = [&](const std::string& what, const Pairs& p, const std::string& target,
                       std::optional<bool> met) {
        Summary g = summarise(of(p.game, &Measured::wakeupsPerSecond)),
                f = summarise(of(p.floor, &Measured::wakeupsPerSecond));
        row(what + ", wake-ups of every thread",
            withBefore(g, summarise(of(p.before, &Measured::wakeupsPerSecond)), "/ s", 1), cell(f, "/ s"),
            "-", target, met ? verdict(*met) : std::string());
        return g;
    };

    if (!idle.game.empty()) {
        Summary g = summarise(of(idle.game, &Measured::cpuPercent));
        Summary w = summarise(of(idle.game, &Measured::wakeupsPerSecond));
        cpuRow("Idle menu (" + number(s, "%.0f") + " s)", idle, "under 0.05 %", g.median < 0.05);
        wakeRow("Idle menu", idle, "at most 1 / s", w.median <= 1);
        auto peakMiB = [](const std::vector<Measured>& runs) {
            std::vector<double> v;
            for (const Measured& m : runs)
                if (m.ok) v.push_back(static_cast<double>(m.after.hwmKb) / 1024);
            return summarise(v);
        };
        Summary a = peakMiB(idle.game), b = peakMiB(idle.floor);
        row("Peak resident memory on the menu", withBefore(a, peakMiB(idle.before), "MiB", 1), cell(b, "MiB"),
            number(a.median - b.median, "floor + %.1f MiB"), "floor + 15 MiB",
            verdict(a.median - b.median <= 15));
    }
    if (!countdown.game.empty()) {
        Summary g = summarise(of(countdown.game, &Measured::cpuPercent)),
                f = summarise(of(countdown.floor, &Measured::cpuPercent));
        for (const Measured& m : countdown.game)
            if (m.ok && m.frameMs.size() + 2 < static_cast<std::size_t>(m.seconds))
                std::fprintf(stderr, "bench_process: only %zu frames in %.1f s: was the game in a round?\n",
                             m.frameMs.size(), m.seconds);
        cpuRow("A round's countdown (" + number(s, "%.0f") + " s; floor: a line a second)", countdown,
               "at most 2 x", g.median <= 2 * f.median);
        wakeRow("A round's countdown", countdown, "", std::nullopt);
        Summary gt = summarise(frameTimes(countdown.game)), ft = summarise(frameTimes(countdown.floor));
        row("A round's countdown, time of a frame shown", cell(gt, "ms", 2), cell(ft, "ms", 2),
            ft.median > 0 ? number(gt.median / ft.median, "%.2f x") : "-", "", "");
    }
    if (!motion.game.empty()) {
        Summary g = summarise(of(motion.game, &Measured::cpuPercent));
        cpuRow("Pointer moving over the menu (" + number(shortS, "%.0f") + " s)", motion, "at most 1 %",
               g.median <= 1);
        wakeRow("Pointer moving over the menu", motion, "", std::nullopt);
    }
    // Frames against the floor's full-window picture a frame, CPU and time each.
    auto frameRows = [&](const std::string& what, const Pairs& p, bool target) {
        Summary g = summarise(of(p.game, &Measured::cpuMsPerFrame)),
                f = summarise(of(fullWindow.floor, &Measured::cpuMsPerFrame));
        double r = f.median > 0 ? g.median / f.median : 0;
        row(what + ", CPU of every thread per frame",
            withBefore(g, summarise(of(p.before, &Measured::cpuMsPerFrame)), "ms", 2), cell(f, "ms", 2),
            number(r, "%.2f x"), target ? "at most 1.5 x" : "", target ? verdict(r <= 1.5) : "");
        Summary gt = summarise(frameTimes(p.game)), ft = summarise(frameTimes(fullWindow.floor));
        double rt = ft.median > 0 ? gt.median / ft.median : 0;
        row(what + ", time of a frame", withBefore(gt, summarise(frameTimes(p.before)), "ms", 2),
            cell(ft, "ms", 2), number(rt, "%.2f x"), target ? "at most 1.5 x" : "",
            target ? verdict(rt <= 1.5) : "");
    };
    if (!fullWindow.floor.empty()) {
        frameRows("A menu frame (a tile pressed, let go; floor: a full-window picture a frame)", menuPress,
                  true);
        // What the presses themselves cost, the window's input alone: the floor pressed the same.
        cpuRow("The same presses (" + number(shortS, "%.0f") + " s; floor: the same on its window)",
               menuPress, "", std::nullopt);
        if (!countdown.game.empty()) frameRows("A round frame (the countdown's tick)", countdown, true);
        frameRows("The menu drawn in full every frame", menuFull, false);
        frameRows("A round drawn in full every frame", roundFull, false);
    }
    return 0;
}
