// Slow, idle and too many connections against a real tiltaro-web child process,
// with deadlines of a few hundred milliseconds set through its settings file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "ServiceProcess.h"
#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

using namespace std::chrono_literals;

// A loopback connection from `source` (any 127.x.y.z address).
class Socket {
public:
    Socket(const char* source, int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~Socket() { ::close(m_fd); }
    // The object owns the descriptor; a copy would close it a second time, possibly after the
    // number had been reused.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool connected() const { return m_connected; }
    bool send(const std::string& text) {
        // MSG_NOSIGNAL turns writing to a connection the server has already closed into a false
        // result; otherwise SIGPIPE would kill the test program.
        return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }

    // What arrives until the server closes or `wait` passes; `closed` tells which.
    std::string receive(std::chrono::milliseconds wait, bool* closed = nullptr) {
        std::string got;
        // The end is fixed once, so a peer that keeps sending small pieces cannot stretch the
        // wait; each round polls only for the time left.
        auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buf[4096];
            ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed.
            if (n <= 0) {
                if (closed) *closed = true;
                return got;
            }
            got.append(buf, static_cast<std::size_t>(n));
        }
        if (closed) *closed = false;
        return got;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// The body is exactly the 22 bytes announced: 6 for "token=" and 16 for the value. Tests cut bytes
// off the end to leave the body unfinished, so the body must stay last and the length must match
// it.
const std::string kRequest =
    "POST /backend2/getsystemvars.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
    "application/x-www-form-urlencoded\r\n"
    "Content-Length: 22\r\n\r\ntoken=TK-00000000000-0";

class SlowClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<test::TestDatabase>(test::Backend::Sqlite);
        std::string config = db->dir() + "/web.toml";
        // With port = 0 the child process gets a free port, which is asked for below. The stream
        // closes at the end of the statement, before the service is started on this file.
        std::ofstream(config)
            << "[server]\nport = 0\nthreads = 2\nheader_timeout_ms = 300\nbody_timeout_ms = 300\n"
            << "keepalive_idle_ms = 400\nmax_connections_per_client = 8\n[database]\nsqlite = \""
            << db->settings().sqlitePath << "\"\n[mail]\noutbox = \"" << db->dir() << "/outbox\"\n";
        service = std::make_unique<test::ServiceProcess>(TILTARO_WEB_EXE, config,
                                                         db->dir() + "/service.log");
        // A fatal failure in SetUp keeps the test body from running against a port that does not
        // exist.
        ASSERT_GT(service->port(), 0) << "service did not start";
        port = service->port();
    }

    // A whole request from 127.0.0.1 on a fresh connection is answered.
    bool answered() {
        Socket s("127.0.0.1", port);
        std::string closing = kRequest;
        // The header goes in just before the blank line. It asks the server to close after the
        // answer, so receive returns at once and does not sit out the 400 ms idle limit.
        closing.insert(closing.find("\r\n\r\n"), "\r\nConnection: close");
        if (!s.connected() || !s.send(closing)) return false;
        return s.receive(2s).rfind("HTTP/1.1 200", 0) == 0;
    }

    // Members are destroyed in reverse order, so service goes before db, whose directory holds its
    // settings, log and database.
    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<test::ServiceProcess> service;
    int port = 0;
};

TEST_F(SlowClientTest, ARequestThatDoesNotArriveInTimeIsAnswered408AndClosed) {
    // The trickling cases show that the deadline covers the whole headers or body and is not
    // renewed by each piece. In the last one 2 of 22 bytes are sent at first; at one byte every
    // 100 ms the rest would take about two seconds, far beyond the 300 ms allowed.
    struct Case {
        const char* what;
        std::string start;    // sent at once
        std::string trickle;  // then one of these every 100 ms
    } cases[] = {
        {"nothing at all", "", ""},
        {"headers one line at a time", "POST /backend2/getsystemvars.php HTTP/1.1\r\n",
         "X-Slow: 1\r\n"},
        {"a body that stops", kRequest.substr(0, kRequest.size() - 10), ""},
        {"a body a byte at a time", kRequest.substr(0, kRequest.size() - 20), "t"},
    };
    for (const auto& c : cases) {
        Socket s("127.0.0.2", port);
        ASSERT_TRUE(s.connected()) << c.what;
        if (!c.start.empty()) s.send(c.start);
        std::string got;
        bool closed = false;
        // Well past the deadline; the server must have answered by then.
        for (int i = 0; i < 30 && !closed; ++i) {
            // receive also serves as the 100 ms pause between pieces, so the loop lasts at most
            // about three seconds.
            got += s.receive(100ms, &closed);
            if (!c.trickle.empty() && !closed) s.send(c.trickle);
        }
        EXPECT_EQ(got.rfind("HTTP/1.1 408", 0), 0u) << c.what << ": " << got;
        EXPECT_TRUE(closed) << c.what;
    }
}

TEST_F(SlowClientTest, AnIdleKeptAliveConnectionIsClosedQuietly) {
    Socket s("127.0.0.3", port);
    ASSERT_TRUE(s.send(kRequest));
    EXPECT_EQ(s.receive(500ms).rfind("HTTP/1.1 200", 0), 0u);
    bool closed = false;
    // An idle connection has no request to answer, so it must end without a 408. If the server
    // closes during the first wait, this call still notices, because recv keeps returning 0 on a
    // closed connection.
    EXPECT_EQ(s.receive(3s, &closed), "");
    EXPECT_TRUE(closed);
}

TEST_F(SlowClientTest, IdleAndSlowConnectionsDoNotKeepOthersWaiting) {
    // Far more than the two workers, spread over addresses below the per-client cap.
    std::vector<std::unique_ptr<Socket>> held;
    for (int i = 0; i < 64; ++i) {
        std::string from = "127.0.1." + std::to_string(10 + i / 4);
        held.push_back(std::make_unique<Socket>(from.c_str(), port));
        if (i % 2) held.back()->send("POST /backend2/getsystemvars.php HTTP/1.1\r\n");
    }
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(answered()) << i;
}

TEST_F(SlowClientTest, ConnectionsOverThePerClientCapAre503AndOthersStillServed) {
    std::vector<std::unique_ptr<Socket>> mine;
    for (int i = 0; i < 8; ++i) mine.push_back(std::make_unique<Socket>("127.0.0.4", port));
    std::this_thread::sleep_for(50ms);  // all eight accepted
    // The ninth connection sends nothing: the refusal must come on connecting, not after a
    // request.
    Socket over("127.0.0.4", port);
    bool closed = false;
    std::string got = over.receive(2s, &closed);
    EXPECT_EQ(got.rfind("HTTP/1.1 503", 0), 0u) << got;
    EXPECT_TRUE(closed);
    EXPECT_TRUE(answered());
}

}  // namespace
}  // namespace tiltaro::web
