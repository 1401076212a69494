/*
 * Runs the lobby as a single loop on its own thread. Each pass takes notices from other threads,
 * feeds ENet events through the secure links to the lobby, ticks it, sends what it queued in the
 * outbox, and then sleeps in poll until a socket, a notice or the Redis link needs attention.
 * open() must succeed before start(). Other threads reach the loop only through the notice queue,
 * two atomic flags and the atomic counters, so the lobby itself needs no lock here.
 */
#include "LobbyThread.h"

#include <poll.h>

#include "Log.h"

namespace tiltaro::rooms {

LobbyThread::LobbyThread(const Settings& settings, std::vector<RelayLink> relays)
    : settings_(settings),
      links_(settings.key),
      pool_(std::move(relays), settings.rules.maxRoomsPerRelay) {
    if (settings.shared) {
        auto shared =
            std::make_unique<SharedDirectory>(settings.rules, pool_, *settings.shared, log::write);
        // directory_ owns the object through its base type; this borrowed pointer remains because
        // run() needs the Redis link.
        shared_ = shared.get();
        directory_ = std::move(shared);
    } else {
        directory_ = std::make_unique<LocalDirectory>(settings.rules, pool_);
    }
    lobby_ = std::make_unique<Lobby>(settings.rules, *directory_, out_, log::write);
}

LobbyThread::~LobbyThread() {
    // The loop must have ended before the members it uses are destroyed, and destroying a joinable
    // std::thread would terminate the process.
    stop();
    join();
}

bool LobbyThread::open(std::string& error) {
    HostOptions o;
    o.address = settings_.listenAddress;
    o.port = settings_.port;
    o.peers = settings_.lobbyPeers;
    o.connectionsPerAddress = settings_.connectionsPerAddress;
    o.maxPacketBytes = settings_.maxPacketBytes;
    o.peerTimeoutMillis = settings_.peerTimeoutMillis;
    o.socketBufferBytes = settings_.socketBufferBytes;
    if (!host_.open(o, error)) return false;
    host_.secure(links_);
    return true;
}

void LobbyThread::start() {
    thread_ = std::thread([this] { run(); });
}

void LobbyThread::drain() {
    // The flag is set before the wake, so the loop it rouses finds it.
    draining_ = true;
    notices_.wake();
}

void LobbyThread::stop() {
    stop_ = true;
    notices_.wake();
}

void LobbyThread::join() {
    if (thread_.joinable()) thread_.join();
}

void LobbyThread::run() {
    bool drained = false;
    std::uint64_t countedOut = 0;
    std::uint64_t messagesIn = 0;
    std::uint64_t nextSilentScan = 0;
    ENetEvent ev;
    while (!stop_) {
        std::uint64_t now = monotonicMillis();
        if (draining_ && !drained) {
            lobby_->startDraining();
            drained = true;
        }
        for (auto& n : notices_.take()) lobby_->notice(std::move(n));
        bool busy = false;
        int r = enet_host_service(host_.host(), &ev, 0);
        while (r > 0) {
            busy = true;
            const ConnId id = host_.idOf(ev.peer);
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                host_.accept(ev.peer);
                links_.opened(id);
                lobby_->connected(id, now);
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                ++messagesIn;
                host_.open(ev.peer,
                           std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength),
                           [&](ConnId conn, wire::Channel, std::span<const std::uint8_t> packet) {
                               lobby_->received(conn, packet, now);
                           });
                // The lobby's span may point into this packet, so it is freed only after the
                // callback has returned.
                enet_packet_destroy(ev.packet);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                lobby_->disconnected(id);
                links_.closed(id);
                // Last, so that output queued during the steps above cannot reach the slot's next
                // connection.
                out_.discard(id);
            }
            r = enet_host_check_events(host_.host(), &ev);
        }
        if (now >= nextSilentScan) {
            nextSilentScan = now + 250;
            // Dropping a peer this way raises no ENet disconnect event, so the same three cleanup
            // steps are repeated here.
            host_.dropSilent([&](ConnId id) {
                lobby_->disconnected(id);
                links_.closed(id);
                out_.discard(id);
            });
        }
        lobby_->tick(monotonicMillis());
        host_.send(out_);
        host_.count(stats_);
        stats_.messagesIn = messagesIn;
        // The outbox keeps a running total: going from 100 to 130 adds 30.
        stats_.messagesOut += out_.messages() - countedOut;
        countedOut = out_.messages();
        stats_.clients = lobby_->clientCount();
        stats_.rooms = lobby_->roomCount();
        stats_.cpuNanos = threadCpuNanos();
        pollfd fds[3] = {{host_.socket(), POLLIN, 0}, {notices_.fd(), POLLIN, 0}, {-1, 0, 0}};
        nfds_t count = 2;
        if (shared_ && shared_->link().fd() >= 0 && shared_->link().events()) {
            fds[2] = {shared_->link().fd(), shared_->link().events(), 0};
            count = 3;
        }
        // After a busy pass poll only checks, since more datagrams may be waiting; an idle one
        // sleeps at most 50 ms so that ticks and scans go on.
        poll(fds, count, busy ? 0 : 50);
        if (count == 3 && fds[2].revents) shared_->link().handle(fds[2].revents);
    }
    // Sends anything queued after the last pass's own send.
    host_.send(out_);
}

}  // namespace tiltaro::rooms
