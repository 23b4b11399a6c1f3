#pragma once
// Child processes for the end-to-end tests: start, wait with a time limit, end.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lx::e2e {

class Process {
public:
    // Starts `argv` with the given environment added to this one's; output goes to `log`.
    Process(std::vector<std::string> argv, const std::map<std::string, std::string>& env = {},
            const std::string& log = "/dev/null");
    ~Process();  // ends the process if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit code once it ended within `limit`; nothing if it still runs (or died by a signal:
    // then -signal).
    std::optional<int> wait(std::chrono::milliseconds limit);
    void kill();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end (at most `limit`) and returns what it printed and its code.
struct Output {
    int code = -1;
    std::string out;
};
Output run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
           std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace lx::e2e
