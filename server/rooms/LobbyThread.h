// The lobby on its own thread and socket: introductions, searches, room creation and the
// hand-over of tickets to the relays; with a shared lobby, also the node's link to Redis.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "EnetHost.h"
#include "Settings.h"
#include "SharedDirectory.h"
#include "WakeQueue.h"
#include "core/Lobby.h"
#include "core/RelayPool.h"

namespace tiltaro::rooms {

class LobbyThread {
public:
    LobbyThread(const Settings& settings, std::vector<RelayLink> relays);
    ~LobbyThread();

    bool open(std::string& error);
    std::uint16_t port() const { return host_.port(); }
    void start();
    // Thread-safe.
    void notice(LobbyNotice&& n) { notices_.push(std::move(n)); }
    void drain();
    void stop();
    void join();
    ThreadStats& stats() { return stats_; }

private:
    void run();

    const Settings& settings_;
    EnetHost host_;
    SecureLinks links_;
    Outbox out_;
    RelayPool pool_;
    std::unique_ptr<RoomDirectory> directory_;
    SharedDirectory* shared_ = nullptr;
    std::unique_ptr<Lobby> lobby_;
    WakeQueue<LobbyNotice> notices_;
    std::atomic<bool> draining_{false}, stop_{false};
    ThreadStats stats_;
    std::thread thread_;
};

}  // namespace tiltaro::rooms
