// A throw-away redis-server for one test: a free loopback port, its files in a temporary folder,
// nothing saved, stopped (and the folder gone) with the object, and along with the test process
// if that dies first.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tiltaro::testing {

// Owns one child process and one folder, which is why it cannot be copied: two owners would kill
// the same process and delete the same files. A failed setup does not throw; it leaves port() at 0
// for the test to check.
class RedisProcess {
public:
    RedisProcess() {
        namespace fs = std::filesystem;
        if (!installed()) return;
        std::string pattern = (fs::temp_directory_path() / "tiltaro-redis-test-XXXXXX").string();
        // mkdtemp creates the folder and writes its final name over the six X characters in place,
        // hence the writable buffer.
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        // freePort() gives its port back before redis-server takes it, so another process may get
        // there first. Each attempt asks for a new port, up to five times, and port_ is set only
        // once a server has answered.
        for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
            const int port = freePort();
            if (start(port)) port_ = port;
        }
    }
    ~RedisProcess() {
        // The process has to be gone before its folder is removed, or it could still write its log
        // there. The error_code form keeps a failed removal from throwing out of the destructor.
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // 0 when redis-server is not installed or did not start.
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    static bool installed() { return !findServer().empty(); }

    // A fresh, empty server on the same port, as after a crash that lost everything.
    bool restart() {
        stop();
        return port_ && start(port_);
    }

    // One command in Redis's own protocol; the first line of the reply (":3", "+OK"), or "" when
    // it could not be sent.
    std::string command(const std::vector<std::string>& args) const {
        // Each command uses a connection of its own. Reading stops at the carriage return, so
        // ":3\r\n" comes back as ":3".
        std::string reply;
        const int s = request(args);
        char c;
        while (s >= 0 && read(s, &c, 1) == 1 && c != '\r') reply.push_back(c);
        if (s >= 0) close(s);
        return reply;
    }

    // The text of a bulk reply ("" for none).
    std::string text(const std::vector<std::string>& args) const {
        std::string reply;
        const int s = request(args);
        if (s < 0) return reply;
        char c;
        std::string head;
        while (read(s, &c, 1) == 1 && c != '\n') head.push_back(c);
        // A bulk reply starts with its length: for "$5\r\nhello\r\n" the head is "$5\r", stoul
        // stops at the carriage return and gives 5, and five bytes are then read. "$-1" means no
        // value and leaves the result empty, as do replies of other kinds.
        if (head.size() > 1 && head[0] == '$' && head[1] != '-') {
            reply.resize(std::stoul(head.substr(1)));
            std::size_t got = 0;
            // One read may return only part of a long value, so it repeats until the length is
            // reached; if the connection ends early, the text is cut to what arrived.
            while (got < reply.size()) {
                const ssize_t r = read(s, reply.data() + got, reply.size() - got);
                if (r <= 0) break;
                got += static_cast<std::size_t>(r);
            }
            reply.resize(got);
        }
        close(s);
        return reply;
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // Waiting reaps the child, so no zombie remains and the process has really ended before
        // restart() reuses its port. Resetting pid_ makes a second stop() do nothing.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // A connection that has sent the command; -1 when it could not.
    int request(const std::vector<std::string>& args) const {
        // An array of length-prefixed strings: {"GET", "k"} becomes
        // "*2\r\n$3\r\nGET\r\n$1\r\nk\r\n". The lengths let arguments hold spaces or line breaks.
        std::string out = "*" + std::to_string(args.size()) + "\r\n";
        for (const auto& a : args) out += "$" + std::to_string(a.size()) + "\r\n" + a + "\r\n";
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            write(s, out.data(), out.size()) == static_cast<ssize_t>(out.size()))
            return s;
        close(s);
        return -1;
    }
    static std::string findServer() {
        for (const char* p :
             {"/usr/bin/redis-server", "/usr/local/bin/redis-server", "/usr/sbin/redis-server"})
            if (access(p, X_OK) == 0) return p;
        return {};
    }
    bool start(int port) {
        const std::string exe = findServer();
        pid_ = fork();
        if (pid_ == 0) {
            // Set in the child before exec, which keeps it, so the kernel kills the server if the
            // test process dies without running destructors.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const std::string p = std::to_string(port), log = dir_ + "/redis.log";
            execl(exe.c_str(), exe.c_str(), "--port", p.c_str(), "--bind", "127.0.0.1", "--dir",
                  dir_.c_str(), "--save", "", "--appendonly", "no", "--daemonize", "no",
                  "--logfile", log.c_str(), static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit skips the exit handlers copied from the test
            // process, and waitReady() notices the ended child.
            _exit(127);
        }
        if (waitReady(port)) return true;
        stop();
        return false;
    }
    static int freePort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The address has port 0, so the system picks a free port, which getsockname then reads
        // back.
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        close(s);
        return ntohs(a.sin_port);
    }
    // Ready once it answers PING.
    bool waitReady(int port) {
        // Up to 300 rounds with 10 ms pauses, so about three seconds before giving up.
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            // A child that has already ended, for instance because its port was taken, is reaped
            // here. Clearing pid_ keeps stop() from signalling a number the system may have given
            // to another process.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<std::uint16_t>(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                const char ping[] = "PING\r\n";
                char reply[16] = {};
                if (write(s, ping, sizeof ping - 1) == sizeof ping - 1 &&
                    read(s, reply, sizeof reply - 1) > 0 &&
                    std::string(reply).rfind("+PONG", 0) == 0) {
                    close(s);
                    return true;
                }
            }
            close(s);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tiltaro::testing
