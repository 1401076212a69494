// A real tiltaro-rooms child process on free loopback ports, with its settings file and log in a
// temporary folder that goes away with it.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tiltaro::testing {

class RoomsProcess {
public:
    // `toml` is appended to settings that make timeouts short enough for tests.
    explicit RoomsProcess(const std::string& exe, const std::string& toml = {}) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "tiltaro-rooms-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        std::ofstream(dir_ + "/rooms.toml")
            << "[server]\nport = 0\nrelays = 2\npeer_timeout_ms = 1000\n"
               "drain_seconds = 2\n"
            << toml;
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // A test that aborts takes its service along.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(out[1], STDOUT_FILENO);
            int log = ::open(logPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) dup2(log, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::string config = dir_ + "/rooms.toml";
            execl(exe.c_str(), exe.c_str(), "--config", config.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        port_ = readPort(out[0]);
        close(out[0]);
    }
    ~RoomsProcess() {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    int port() const { return port_; }
    std::string logPath() const { return dir_ + "/rooms.log"; }
    std::string logText() const {
        std::ifstream in(logPath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    // Exit status once it has ended within `seconds`, else -1.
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
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // The service prints "tiltaro-rooms listening on port N" once it is bound.
    static int readPort(int fd) {
        std::string line;
        for (int waits = 0; waits < 200;) {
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

    std::string dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tiltaro::testing
