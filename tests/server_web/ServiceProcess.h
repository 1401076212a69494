// A tiltaro-web child process started with a settings file; it reads the
// port from the service's "listening on port" line.
#pragma once

#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tiltaro::web::test {

// Owns one child process: the constructor blocks until the child's first stdout line, and the
// destructor ends it with SIGTERM.
class ServiceProcess {
public:
    ServiceProcess(const std::string& exe, const std::string& config, const std::string& logPath) {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (log >= 0) dup2(log, STDERR_FILENO);
            close(out[0]);
            execl(exe.c_str(), exe.c_str(), "--config", config.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Without this close the parent would hold the write end itself, and a child that exits
        // early would never give end of file below.
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(out[0]);
        // "listening on port 8123" is cut after its last space, giving 8123; a line lacking that
        // phrase leaves the port 0.
        auto pos = line.rfind(' ');
        if (line.find("listening on port") != std::string::npos && pos != std::string::npos)
            m_port = std::stoi(line.substr(pos + 1));
    }
    ~ServiceProcess() { kill(SIGTERM); }

    int port() const { return m_port; }
    // Waits until the child is reaped, then clears the pid, so the destructor's SIGTERM does
    // nothing after an explicit kill.
    void kill(int sig) {
        if (m_pid <= 0) return;
        ::kill(m_pid, sig);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace tiltaro::web::test
