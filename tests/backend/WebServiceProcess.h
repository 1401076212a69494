// A real tiltaro-web child process on a free loopback port, with its database and mail outbox in
// a temporary folder that goes away with it.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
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

#include "tests/support/ChildService.h"

namespace tiltaro::testing {

class WebServiceProcess {
public:
    // extraLimits: more lines of the settings file's [limits] table.
    WebServiceProcess(const std::string& exe, const std::string& token,
                      const std::string& extraLimits = {})
        : exe_(exe), token_(token) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "tiltaro-backend-e2e-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        // Cheap password hashing keeps registration and login fast in tests; matches may follow
        // each other at once, and every account of a test signs up from this one address.
        std::ofstream(dir_ + "/controller.toml")
            << "[hash]\nopslimit = 1\nmemlimit = 8192\n"
            << "[limits]\nmatch_interval_seconds = 0\nbot_matches_per_day = 0\n"
            << "register_tries_per_address = 1000\nregister_tries_per_prefix = 1000\n"
            << extraLimits;
        const std::vector<std::string> args = {
            exe, "--config", dir_ + "/controller.toml", "--listen", "127.0.0.1", "--port",
            "0", "--sqlite", dir_ + "/controller.db",   "--outbox", outbox(),    "--threads",
            "24"};
        // A test that aborts (a sanitizer report) takes its service along.
        ChildLaunch how;
        how.args = args;
        how.logPath = logPath();
        how.env = {{"TILTARO_WEB_TOKEN", token}};
        how.signalOnTestDeath = SIGTERM;
        how.portWaitSteps = 300;
        port_ = child_.launch(how);
    }

    ~WebServiceProcess() {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    int port() const { return port_; }

    // Runs an admin command on the same database ("set-maintenance", "1"); true when it succeeded.
    bool admin(const std::vector<std::string>& command) const {
        std::vector<std::string> args = {
            exe_,   "--config", dir_ + "/controller.toml", "--sqlite", dir_ + "/controller.db",
            "admin"};
        args.insert(args.end(), command.begin(), command.end());
        pid_t pid = fork();
        if (pid == 0) {
            int log = ::open(logPath().c_str(), O_WRONLY | O_APPEND);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
            }
            setenv("TILTARO_WEB_TOKEN", token_.c_str(), 1);
            std::vector<char*> argv;
            argv.reserve(args.size() + 1);
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe_.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string baseUrl() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/backend2/";
    }
    std::string outbox() const { return dir_ + "/outbox"; }
    std::string logPath() const { return dir_ + "/controller.log"; }
    std::string logText() const { return ChildService::readText(logPath()); }

    // The mail files in the outbox, oldest name first.
    std::vector<std::string> mails() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(outbox(), ec))
            if (e.path().extension() == ".eml") names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> texts;
        for (const auto& n : names) {
            std::ifstream in(n, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            texts.push_back(s.str());
        }
        return texts;
    }

    // The password-reset code in the newest mail to the address: six digits alone on an indented
    // line of the body.
    std::optional<std::string> mailedCode(const std::string& email) const {
        auto all = mails();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->find("To: <" + email + ">") == std::string::npos) continue;
            std::istringstream lines(*it);
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                auto start = line.find_first_not_of(' ');
                if (start == 0 || start == std::string::npos) continue;
                std::string word = line.substr(start);
                if (word.size() == 6 && word.find_first_not_of("0123456789") == std::string::npos)
                    return word;
            }
        }
        return std::nullopt;
    }

    void stop() { child_.terminate(5.0); }

private:
    std::string exe_;
    std::string token_;
    std::string dir_;
    ChildService child_;
    int port_ = 0;
};

}  // namespace tiltaro::testing
