// A lossy stretch of network between the game's clients and a real tiltaro-rooms on loopback:
// the service listens on 127.0.0.2, the clients talk to the same ports on 127.0.0.1, and a thread
// forwards each datagram both ways, dropping a share of them at random. Under it ENet resends
// what its reliable channel carries and loses what the unsequenced channel carries, as on a bad
// mobile network. It can also keep a copy of everything that passes, as anyone on a shared
// network could.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tiltaro::testing {

class LossyLink {
public:
    LossyLink(const std::vector<std::uint16_t>& ports, double loss, std::uint64_t seed)
        : loss_(loss), rng_(seed) {
        for (std::uint16_t port : ports) {
            Front f;
            f.port = port;
            f.socket = bound("127.0.0.1", port);
            fronts_.push_back(f);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~LossyLink() {
        stop_ = true;
        thread_.join();
        for (auto& f : fronts_) {
            ::close(f.socket);
            for (auto& [_, s] : f.upstream) ::close(s);
        }
    }
    bool ok() const {
        for (const auto& f : fronts_)
            if (f.socket < 0) return false;
        return true;
    }
    std::uint64_t dropped() const { return dropped_; }
    // From now on every forwarded datagram is kept.
    void record() { recording_ = true; }
    std::vector<std::vector<std::uint8_t>> recorded() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return recorded_;
    }
    std::uint64_t forwarded() const { return forwarded_; }

    // A UDP port free on both loopback addresses, with `count` free ports from it.
    static std::uint16_t freePorts(int count) {
        for (int tries = 0; tries < 50; ++tries) {
            int probe = bound("127.0.0.2", 0);
            sockaddr_in a{};
            socklen_t n = sizeof a;
            getsockname(probe, reinterpret_cast<sockaddr*>(&a), &n);
            ::close(probe);
            const std::uint16_t first = ntohs(a.sin_port);
            // A port above 65000 is passed over so that first + i stays within 65535, which holds
            // for a count up to 536; zero means the probe got no address. Either costs one of the
            // 50 tries, and 0 is returned when they run out.
            if (first == 0 || first > 65000) continue;
            bool free = true;
            for (int i = 0; i < count && free; ++i)
                for (const char* host : {"127.0.0.1", "127.0.0.2"}) {
                    int s = bound(host, static_cast<std::uint16_t>(first + i));
                    free = free && s >= 0;
                    if (s >= 0) ::close(s);
                }
            if (free) return first;
        }
        return 0;
    }

private:
    struct Front {
        std::uint16_t port = 0;
        int socket = -1;
        std::map<std::uint64_t, int> upstream;  // client address -> socket toward the service
        std::map<int, sockaddr_in> clientOf;
    };

    static int bound(const char* host, std::uint16_t port) {
        int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, host, &a.sin_addr);
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (s >= 0) ::close(s);
            return -1;
        }
        return s;
    }

    bool drop(const std::uint8_t* data, ssize_t size) {
        if (std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < loss_) {
            ++dropped_;
            return true;
        }
        ++forwarded_;
        if (recording_) {
            std::lock_guard<std::mutex> lock(mutex_);
            recorded_.emplace_back(data, data + size);
        }
        return false;
    }

    void run() {
        std::vector<std::uint8_t> buf(65536);
        while (!stop_) {
            std::vector<pollfd> fds;
            std::vector<std::pair<Front*, int>> owners;  // front, upstream socket or -1
            for (auto& f : fronts_) {
                fds.push_back({f.socket, POLLIN, 0});
                owners.push_back({&f, -1});
                for (auto& [_, s] : f.upstream) {
                    fds.push_back({s, POLLIN, 0});
                    owners.push_back({&f, s});
                }
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            for (size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                Front& f = *owners[i].first;
                sockaddr_in from{};
                socklen_t n = sizeof from;
                ssize_t got = ::recvfrom(fds[i].fd, buf.data(), buf.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &n);
                if (got <= 0) continue;
                if (owners[i].second < 0) {
                    const std::uint64_t key =
                        (std::uint64_t(from.sin_addr.s_addr) << 16) | from.sin_port;
                    int& up = f.upstream[key];
                    if (up == 0) {
                        up = bound("127.0.0.1", 0);
                        f.clientOf[up] = from;
                    }
                    if (drop(buf.data(), got)) continue;
                    sockaddr_in to{};
                    to.sin_family = AF_INET;
                    to.sin_port = htons(f.port);
                    inet_pton(AF_INET, "127.0.0.2", &to.sin_addr);
                    ::sendto(up, buf.data(), got, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                } else {
                    if (drop(buf.data(), got)) continue;
                    const sockaddr_in& to = f.clientOf[owners[i].second];
                    ::sendto(f.socket, buf.data(), got, 0, reinterpret_cast<const sockaddr*>(&to),
                             sizeof to);
                }
            }
        }
    }

    double loss_;
    std::mt19937_64 rng_;
    std::vector<Front> fronts_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> dropped_{0}, forwarded_{0};
    std::atomic<bool> recording_{false};
    mutable std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> recorded_;
};

}  // namespace tiltaro::testing
