// One of our service binaries run as a child of the test: its stdout read until the
// "... listening on port N" line, its stderr in a log file, and it dies along with a test that
// aborts.
#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tiltaro::testing {

struct ChildLaunch {
    std::vector<std::string> args;  // the binary first
    std::string logPath;
    std::vector<std::pair<std::string, std::string>> env;
    int signalOnTestDeath = SIGKILL;
    int portWaitSteps = 200;  // 50 ms each
};

class ChildService {
public:
    ChildService() = default;
    ChildService(const ChildService&) = delete;
    ChildService& operator=(const ChildService&) = delete;
    ~ChildService() { kill(); }

    // The port it reports, or 0 when it did not start.
    int launch(const ChildLaunch& how) {
        int out[2];
        if (how.args.empty() || pipe(out) != 0) return 0;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, how.signalOnTestDeath);
            dup2(out[1], STDOUT_FILENO);
            int log = ::open(how.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) dup2(log, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            for (const auto& [name, value] : how.env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            argv.reserve(how.args.size() + 1);
            for (const auto& a : how.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        const int port = pid_ > 0 ? readPort(out[0], how.portWaitSteps) : 0;
        close(out[0]);
        return port;
    }

    bool running() const { return pid_ > 0; }
    void signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }

    // Exit status once it has ended within `seconds`, 128 for a signal, else -1.
    int waitExit(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // SIGTERM, then SIGKILL if it has not ended within `seconds`.
    void terminate(double seconds) {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (waitExit(seconds) == -1) kill();
    }

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    static std::string readText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static int readPort(int fd, int waitSteps) {
        std::string line;
        for (int waits = 0; waits < waitSteps;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) == 0) {
                ++waits;
                continue;
            }
            char c;
            if (read(fd, &c, 1) != 1) return 0;
            if (c == '\n') break;
            line.push_back(c);
        }
        auto pos = line.rfind(' ');
        if (line.find("listening on port") == std::string::npos || pos == std::string::npos)
            return 0;
        return std::atoi(line.c_str() + pos + 1);
    }

    pid_t pid_ = -1;
};

}  // namespace tiltaro::testing
