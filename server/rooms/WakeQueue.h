// A queue between threads that also wakes the reader's poll(): push from any thread, take
// everything from the owning thread, and poll fd() beside the sockets.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace tiltaro::rooms {

template <class T>
class WakeQueue {
public:
    WakeQueue() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~WakeQueue() {
        if (fd_ >= 0) ::close(fd_);
    }
    WakeQueue(const WakeQueue&) = delete;
    WakeQueue& operator=(const WakeQueue&) = delete;

    void push(T&& item) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(item));
        }
        wake();
    }
    void wake() {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
    }
    std::vector<T> take() {
        std::uint64_t count;
        [[maybe_unused]] auto n = ::read(fd_, &count, sizeof count);
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<T> out;
        out.swap(items_);
        return out;
    }
    int fd() const { return fd_; }

private:
    int fd_;
    std::mutex mutex_;
    std::vector<T> items_;
};

}  // namespace tiltaro::rooms
