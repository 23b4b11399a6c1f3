#pragma once
// One copy of the game per profile folder. The first copy holds a lock in the folder for
// as long as it runs (the system lets it go when the process ends, however it ends); a
// later copy learns that it is not the first and can ask the first to come forward.

#include <filesystem>
#include <functional>
#include <thread>

namespace lx::sdl {

class SingleInstance {
public:
    // Takes the folder's lock unless another process holds it. A folder where no lock can
    // be made (one that cannot be written) never keeps the game from starting.
    explicit SingleInstance(std::filesystem::path folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool first() const { return first_; }
    // In the first copy: `wake` runs, on a thread of its own, each time a later copy asks
    // it to come forward.
    void listen(std::function<void()> wake);
    // In a later copy: asks the first to come forward. False when it could not be reached.
    bool askFirstForward() const;

    std::filesystem::path lockFile() const { return folder_ / "leximba.lock"; }
    std::filesystem::path wakeFile() const { return folder_ / "leximba.wake"; }

private:
    std::filesystem::path folder_;
    bool first_ = true;
    int lockFd_ = -1;
    int wakeFd_ = -1;
    int stopFds_[2] = {-1, -1};
    std::thread listener_;
};

}  // namespace lx::sdl
