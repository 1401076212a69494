// One relay on its own thread and socket. Incoming datagrams are handled as they come; what the
// rooms send is gathered per recipient and leaves once per tick, one datagram per recipient and
// channel, which is what lets one thread carry a thousand rooms.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "EnetHost.h"
#include "Settings.h"
#include "WakeQueue.h"
#include "core/Relay.h"

namespace tiltaro::rooms {

class RelayThread {
public:
    RelayThread(std::size_t index, const Settings& settings, std::function<void(LobbyNotice&&)> toLobby);
    ~RelayThread();

    bool open(std::string& error);
    std::uint16_t port() const { return host_.port(); }
    void start();
    // Thread-safe.
    void post(RelayCommand&& command) { commands_.push(std::move(command)); }
    // Rooms may finish until the deadline; then everyone is told the service is going.
    void drain(std::uint64_t deadlineMillis);
    void join();
    bool finished() const { return finished_; }
    ThreadStats& stats() { return stats_; }

private:
    void run();
    void handle(ENetEvent& event, std::uint64_t now);
    static int ENET_CALLBACK interceptDatagram(ENetHost* host, ENetEvent* event);
    void answerSoFar();

    std::size_t index_;
    const Settings& settings_;
    std::function<void(LobbyNotice&&)> toLobby_;
    EnetHost host_;
    Outbox out_;
    std::unique_ptr<Relay> relay_;
    WakeQueue<RelayCommand> commands_;
    static constexpr int kAnswerEvery = 16;
    int sinceAnswer_ = 0;
    bool answerEarly_ = true;
    std::uint64_t modeStreakSince_ = 0;  // since when every tick has been past the current mode's threshold
    std::uint64_t now_ = 0;
    std::uint64_t nextSilentScan_ = 0;
    std::atomic<std::uint64_t> drainDeadline_{0};
    std::atomic<bool> finished_{false};
    ThreadStats stats_;
    std::thread thread_;
};

}  // namespace tiltaro::rooms
