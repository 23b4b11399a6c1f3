#include "processes.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace lx::server {

pid_t spawn(const std::vector<std::string>& command, const SpawnOptions& options) {
    std::vector<std::string> all = command;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        bool replaced = false;
        for (const auto& s : options.settings)
            replaced |= entry.substr(0, s.find('=') + 1) == s.substr(0, s.find('=') + 1);
        if (!replaced) environment.emplace_back(entry);
    }
    environment.insert(environment.end(), options.settings.begin(), options.settings.end());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Looked up before the fork: the child only makes system calls.
    const passwd* account = options.user ? getpwnam(options.user->c_str()) : nullptr;
    if (options.user && !account) return -1;
    uid_t uid = account ? account->pw_uid : 0;
    gid_t gid = account ? account->pw_gid : 0;
    pid_t pid = fork();
    if (pid == 0) {
        // The descriptors are close-on-exec, so only 1 and 2 stay open in the command: a
        // grandchild holding another copy of a pipe (a script starting something in the
        // background) would keep the reader from ever seeing its end.
        dup2(options.out, 1);
        dup2(options.err, 2);
        if (options.openFileLimit) {
            rlimit limit{*options.openFileLimit, options.openFileHardLimit.value_or(*options.openFileLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (account && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runCommand(const std::vector<std::string>& command, SpawnOptions options, std::string* output) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    options.out = options.err = out[1];
    pid_t pid = spawn(command, options);
    close(out[1]);
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (output) *output = text;
    return pid > 0 ? exitStatus(status) : -1;
}

}  // namespace lx::server
