/*
 * Measures a round trip to an IPv4 host and checks whether a network interface is running,
 * blocking the caller meanwhile. echoRoundTrip() tries an ICMP echo first and turns to TCP
 * connects only when icmpEcho() reports that such sockets are refused. A host that merely stays
 * silent gets no TCP attempt.
 */
#include "platform/device/NetworkProbe.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tiltaro {

namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor and closes it on every return path. Copying is barred, since two owners
// would close the same number twice.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Rounds to the nearest millisecond: 1499 microseconds give 1, 1500 give 2, and less than 500
// gives 0, which still counts as an answer.
int elapsedMs(Clock::time_point start) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    return static_cast<int>((us + 500) / 1000);
}

// Never negative, because poll() takes a negative timeout as no limit; a passed deadline gives 0,
// a check without waiting.
int remainingMs(Clock::time_point deadline) {
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

// Internet checksum: adds big-endian 16-bit words, folds the carries back in and inverts. The echo
// packet below sums to 0x1B971, which folds to 0xB972 and gives 0x468D. The packet's own checksum
// bytes must still be zero when this runs.
uint16_t checksum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2) sum += static_cast<uint32_t>(data[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// nullopt with `unavailable` set when the system refuses unprivileged ICMP sockets.
std::optional<int> icmpEcho(const sockaddr_in& to, int timeoutMs, bool& unavailable) {
    Socket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (!s.valid()) {
        unavailable = true;
        return std::nullopt;
    }
    uint8_t packet[16] = {};
    packet[0] = ICMP_ECHO;
    const uint16_t sequence = 1;
    packet[6] = sequence >> 8;
    packet[7] = sequence & 0xFF;
    std::memcpy(packet + 8, "tiltaro!", 8);
    const uint16_t sum = checksum(packet, sizeof packet);
    packet[2] = sum >> 8;
    packet[3] = sum & 0xFF;

    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    if (::sendto(s.fd(), packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to) < 0) {
        // Only a refusal for lack of permission opens the way to the TCP probes; other send errors
        // end the probe as failed.
        unavailable = errno == EACCES || errno == EPERM;
        return std::nullopt;
    }
    // Messages that do not match are skipped, and each wait gets only what is left until the one
    // deadline, so stray traffic cannot prolong the probe.
    while (true) {
        pollfd p{s.fd(), POLLIN, 0};
        int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready <= 0) return std::nullopt;
        uint8_t reply[128];
        ssize_t n = ::recv(s.fd(), reply, sizeof reply, 0);
        // A ping socket hands over the ICMP message without the IP header.
        if (n >= 8 && reply[0] == ICMP_ECHOREPLY && (reply[6] << 8 | reply[7]) == sequence)
            return elapsedMs(start);
    }
}

// A TCP answer of either kind (accepted or refused) proves the round trip.
std::optional<int> tcpAnswer(sockaddr_in to, uint16_t port, int timeoutMs) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!s.valid()) return std::nullopt;
    to.sin_port = htons(port);
    const auto start = Clock::now();
    int rc = ::connect(s.fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (rc == 0) return elapsedMs(start);
    if (errno == ECONNREFUSED) return elapsedMs(start);
    if (errno != EINPROGRESS) return std::nullopt;
    pollfd p{s.fd(), POLLOUT, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    int error = 0;
    socklen_t len = sizeof error;
    // Writable only means that the connect attempt has ended; SO_ERROR tells how.
    if (::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &error, &len) != 0) return std::nullopt;
    if (error == 0 || error == ECONNREFUSED) return elapsedMs(start);
    return std::nullopt;
}

}  // namespace

bool anyInterfaceUp(bool allowLoopback) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
        if ((i->ifa_flags & IFF_LOOPBACK) && !allowLoopback) continue;
        up = true;
    }
    ::freeifaddrs(list);
    return up;
}

std::optional<int> echoRoundTrip(const std::string& ipv4, int timeoutMs) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (::inet_pton(AF_INET, ipv4.c_str(), &to.sin_addr) != 1) return std::nullopt;
    bool unavailable = false;
    // This tests for a value, not for a nonzero number, so a round trip of 0 ms is returned as a
    // success.
    if (auto rtt = icmpEcho(to, timeoutMs, unavailable)) return rtt;
    if (!unavailable) return std::nullopt;
    // The two connect probes share the one budget.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (auto rtt = tcpAnswer(to, 443, remainingMs(deadline))) return rtt;
    return tcpAnswer(to, 53, remainingMs(deadline));
}

}  // namespace tiltaro
