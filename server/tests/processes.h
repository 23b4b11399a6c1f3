#pragma once
// Child processes for the service tests: started with chosen descriptors, environment, user
// and open-file limit, and run to their end.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lx::server {

struct SpawnOptions {
    int out = 1;                                // the child's standard output
    int err = 2;                                // and standard error
    std::vector<std::string> settings;          // "NAME=value" over the environment
    std::optional<std::string> user;            // run as this user (the caller being root)
    std::optional<unsigned> openFileLimit;      // soft, and hard unless given below
    std::optional<unsigned> openFileHardLimit;  // with openFileLimit: the hard one, above the soft
};

// Starts the command; its pid, or -1.
pid_t spawn(const std::vector<std::string>& command, const SpawnOptions& options = {});
// The exit status of a waitpid status, 128 + the signal for a killed process.
int exitStatus(int status);
// Runs the command to its end; output holds its standard output and error.
int runCommand(const std::vector<std::string>& command, SpawnOptions options = {},
               std::string* output = nullptr);

}  // namespace lx::server
