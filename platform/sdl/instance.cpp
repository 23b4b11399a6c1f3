#include "platform/sdl/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lx::sdl {

SingleInstance::SingleInstance(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    lockFd_ = ::open(lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return;  // no lock can be made here: nor could a second copy make one
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) first_ = false;
}

SingleInstance::~SingleInstance() {
    if (listener_.joinable()) {
        char stop = 1;
        while (::write(stopFds_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        listener_.join();
    }
    for (int fd : {wakeFd_, stopFds_[0], stopFds_[1], lockFd_})
        if (fd >= 0) ::close(fd);
}

void SingleInstance::listen(std::function<void()> wake) {
    if (!first_ || listener_.joinable()) return;
    // A named pipe that later copies write a byte into. Opened for reading and writing, it
    // never reads as closed while no later copy has it open.
    struct stat st {};
    if (::lstat(wakeFile().c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) ::unlink(wakeFile().c_str());
    if (::mkfifo(wakeFile().c_str(), 0600) != 0 && errno != EEXIST) return;
    wakeFd_ = ::open(wakeFile().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (wakeFd_ < 0 || ::pipe2(stopFds_, O_CLOEXEC) != 0) return;
    listener_ = std::thread([this, wake = std::move(wake)] {
        for (;;) {
            pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {stopFds_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (fds[0].revents & POLLIN) {
                char buffer[64];
                while (::read(wakeFd_, buffer, sizeof buffer) > 0) {
                }
                wake();
            }
        }
    });
}

bool SingleInstance::askFirstForward() const {
    if (first_) return false;
    // With no copy listening, the open fails at once rather than wait.
    int fd = ::open(wakeFile().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The first copy may close its end between our open and write: that must not end this
    // copy by SIGPIPE. Hold the signal for this thread and take back one it raised.
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    char byte = 1;
    bool ok = ::write(fd, &byte, 1) == 1;
    if (!ok && errno == EPIPE && !sigismember(&before, SIGPIPE)) {
        const timespec none{};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(fd);
    return ok;
}

}  // namespace lx::sdl
