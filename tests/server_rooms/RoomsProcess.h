// A real tiltaro-rooms child process on free loopback ports, with its settings file and log in a
// temporary folder that goes away with it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

#include "tests/support/ChildService.h"

namespace tiltaro::testing {

class RoomsProcess {
public:
    // `toml` is appended to settings that make timeouts short enough for tests.
    explicit RoomsProcess(const std::string& exe, const std::string& toml = {}) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "tiltaro-rooms-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        // Keys of the [server] table may lead `toml`; those replace the test defaults.
        std::ofstream file(dir_ + "/rooms.toml");
        file << "[server]\nport = 0\nrelays = 2\ndrain_seconds = 2\n";
        if (toml.find("peer_timeout_ms") == std::string::npos) file << "peer_timeout_ms = 1000\n";
        file << toml;
        file.close();
        ChildLaunch how;
        how.args = {exe, "--config", dir_ + "/rooms.toml"};
        how.logPath = logPath();
        port_ = child_.launch(how);
    }
    ~RoomsProcess() {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    int port() const { return port_; }
    std::string logPath() const { return dir_ + "/rooms.log"; }
    std::string logText() const { return ChildService::readText(logPath()); }
    void signal(int sig) { child_.signal(sig); }
    // Exit status once it has ended within `seconds`, else -1.
    int waitExit(double seconds) { return child_.waitExit(seconds); }
    void stop() { child_.kill(); }

private:
    std::string dir_;
    ChildService child_;
    int port_ = 0;
};

}  // namespace tiltaro::testing
