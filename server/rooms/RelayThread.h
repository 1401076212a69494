// One relay on its own thread and socket. Once per tick it reads everything that has arrived, runs
// the rooms, and sends each recipient one datagram holding its messages of the tick together with
// ENet's acknowledgements of what it sent: that is what lets one thread carry a thousand rooms.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "EnetAckHold.h"
#include "EnetHost.h"
#include "Settings.h"
#include "WakeQueue.h"
#include "core/Relay.h"

namespace tiltaro::rooms {

class RelayThread {
public:
    RelayThread(std::size_t index, const Settings& settings,
                std::function<void(LobbyNotice&&)> toLobby);
    ~RelayThread();

    bool open(std::string& error);
    // Before start(): players' account proofs are checked, and their matches ticketed at `desk`.
    void enableTickets(AccountDesk& desk, const AccountProofs& proofs);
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
    void receiveAll(std::uint64_t now);
    // Each recipient's bundles and held acknowledgements, one datagram per recipient.
    void send();

    std::size_t index_;
    const Settings& settings_;
    std::function<void(LobbyNotice&&)> toLobby_;
    EnetHost host_;
    SecureLinks links_;
    std::unique_ptr<EnetAckHold> acks_;
    Outbox out_;
    std::unique_ptr<Relay> relay_;
    WakeQueue<RelayCommand> commands_;
    std::uint64_t nextSilentScan_ = 0;
    std::atomic<std::uint64_t> drainDeadline_{0};
    std::atomic<bool> finished_{false};
    ThreadStats stats_;
    std::thread thread_;
};

}  // namespace tiltaro::rooms
