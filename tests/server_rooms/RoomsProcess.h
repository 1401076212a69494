// A real tiltaro-rooms child process on free loopback ports, with its settings file and log in a
// temporary folder that goes away with it.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <stdlib.h>

#include "platform/net/SecureTransport.h"
#include "platform/net/enet/EnetTransport.h"
#include "protocol/wire/SecureSession.h"
#include "tests/support/ChildService.h"

namespace tiltaro::testing {

class RoomsProcess {
public:
    // `toml` is appended to settings that make timeouts short enough for tests.
    // `key`: the service's key pair, which every node of one service shares; by default one of
    // this process's own.
    explicit RoomsProcess(const std::string& exe, const std::string& toml = {},
                          std::optional<wire::secure::KeyPair> serviceKey = std::nullopt) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "tiltaro-rooms-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        dir_ = pattern;
        const wire::secure::KeyPair key = serviceKey ? *serviceKey : wire::secure::newKeyPair();
        publicKey_ = wire::secure::keyText(key.publicKey);
        const std::string keyFile = dir_ + "/rooms.key";
        std::ofstream(keyFile) << wire::secure::keyText(key.secretKey) << "\n";
        std::filesystem::permissions(
            keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // Keys of the [server] table may lead `toml`; those replace the test defaults.
        std::ofstream file(dir_ + "/rooms.toml");
        file << "[server]\nport = 0\nrelays = 2\ndrain_seconds = 2\nkey_file = \"" << keyFile
             << "\"\n";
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
    // What a client pins to talk to this process.
    const std::string& publicKey() const { return publicKey_; }
    // An encrypted connection for a client of this process.
    std::unique_ptr<INetTransport> transport(
        int timeoutMillis = NetSettings{}.timeoutMillis) const {
        return std::make_unique<SecureTransport>(std::make_unique<EnetTransport>(timeoutMillis),
                                                 wire::secure::parseKey(publicKey_));
    }
    // The settings of a client of this process's lobby.
    NetSettings settings(const std::string& appId = "tiltaro-local") const {
        NetSettings s{"127.0.0.1:" + std::to_string(port_), appId};
        s.serviceKey = publicKey_;
        return s;
    }
    std::string logPath() const { return dir_ + "/rooms.log"; }
    std::string logText() const { return ChildService::readText(logPath()); }
    void signal(int sig) { child_.signal(sig); }
    // Exit status once it has ended within `seconds`, else -1.
    int waitExit(double seconds) { return child_.waitExit(seconds); }
    void stop() { child_.kill(); }

private:
    std::string dir_;
    std::string publicKey_;
    ChildService child_;
    int port_ = 0;
};

}  // namespace tiltaro::testing
