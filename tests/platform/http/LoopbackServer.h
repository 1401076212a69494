// A small HTTP server on 127.0.0.1 for exercising the client over a real socket.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tiltaro::testing {

// One request as the server saw it: `body` holds the raw bytes, `params` the form fields after
// httplib has decoded them.
struct ReceivedPost {
    std::string path, body, contentType;
    httplib::Params params;
};

// Each route records the request before it fills in the reply, so a client that has its reply will
// find the request in received(). Handlers run on the server's threads while the test reads, which
// is why the list sits behind a mutex.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Post("/ok", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("hello", "text/plain");
        });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(req.body, "text/plain");
        });
        server_.Post("/fail", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 500;
            res.set_content("database down", "text/plain");
        });
        // Binding before the thread starts makes the port known for url(). The constructor then
        // waits until the server is running, so a test can post right away.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // Stopping makes the listen call return so that the join can finish; the members the
        // handlers use are destroyed only after that.
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<ReceivedPost> received() const {
        // Returns a copy made under the lock, which the caller can read while more requests
        // arrive.
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        received_.push_back({req.path, req.body, req.get_header_value("Content-Type"), req.params});
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<ReceivedPost> received_;
};

// A loopback port with nothing listening on it.
inline int closedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one on bind; getsockname then reads back
    // which one it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace tiltaro::testing
