// Connection places under attack, against a real tiltaro-web process: clients holding idle or
// slow connections from many addresses make room for newcomers, and at a low open-file limit
// the service sizes itself so that it never runs out of descriptors.
#include <gtest/gtest.h>

#include "ChildPlayers.h"

namespace tiltaro::web::test {
namespace {

const std::string kPlain = postRequest("/backend2/getsystemvars.php", "token=TK-00000000000-0");
const std::string kSlowStart = "POST /backend2/getsystemvars.php HTTP/1.1\r\n";

class Held {
public:
    ~Held() {
        for (int fd : m_fds) ::close(fd);
    }
    // `n` connections from `from` that send nothing (or, slow, only a request line).
    int open(const std::string& from, int port, int n, bool slow) {
        int opened = 0;
        for (int i = 0; i < n; ++i) {
            int fd = connectFrom(from, port);
            if (fd < 0) continue;
            if (slow) ::send(fd, kSlowStart.data(), kSlowStart.size(), MSG_NOSIGNAL);
            m_fds.push_back(fd);
            ++opened;
        }
        return opened;
    }
    // Connections the server has closed (or answered, which here means refused).
    int closedByServer() {
        int closed = 0;
        for (int fd : m_fds) {
            pollfd p{fd, POLLIN, 0};
            closed += ::poll(&p, 1, 0) > 0;
        }
        return closed;
    }

private:
    std::vector<int> m_fds;
};

int answered(int port, int probes, int thirdOctet) {
    int ok = 0;
    for (int i = 0; i < probes; ++i) {
        int fd =
            connectFrom("127.0." + std::to_string(thirdOctet) + "." + std::to_string(i + 1), port);
        if (fd < 0) continue;
        ::send(fd, kPlain.data(), kPlain.size(), MSG_NOSIGNAL);
        ok += readAnswer(fd, std::chrono::seconds(5)).status == 200;
        ::close(fd);
    }
    return ok;
}

TEST(Connections, HoldersOfEveryPlaceMakeRoomForNewcomers) {
    WebChild web("[server]\nmax_connections = 100\n");
    ASSERT_GT(web.port(), 0) << web.log();
    Held held;
    for (int a = 1; a <= 10; ++a)
        held.open("127.0.180." + std::to_string(a), web.port(), 10, a % 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(held.closedByServer(), 0) << "all hundred places taken";
    Held more;
    more.open("127.0.180.1", web.port(), 5, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(more.closedByServer(), 5) << "a holder gets no more";
    EXPECT_EQ(answered(web.port(), 20, 181), 20);
    EXPECT_GE(held.closedByServer(), 1) << "the holders gave places up";
}

TEST(Connections, AtA1024FileLimitTheServiceFitsItselfAndServesNewcomers) {
    ChildOptions options;
    options.toml = "[server]\nheader_timeout_ms = 30000\nbody_timeout_ms = 30000\n";
    options.wrapper = {"/usr/bin/prlimit", "--nofile=1024:1024"};
    WebChild web(options);
    ASSERT_GT(web.port(), 0) << web.log();
    Held held;
    for (int a = 0; a < 60; ++a) held.open(address(a, 182), web.port(), 20, a % 6 == 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(answered(web.port(), 30, 183), 30);
    std::string log = web.log();
    EXPECT_NE(log.find("open-file limit 1024"), std::string::npos) << log;
    EXPECT_NE(log.find("connections capped at"), std::string::npos) << log;
    EXPECT_EQ(log.find("Too many open files"), std::string::npos) << log;
}

}  // namespace
}  // namespace tiltaro::web::test
