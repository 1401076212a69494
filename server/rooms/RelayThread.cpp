#include "RelayThread.h"

#include <poll.h>
#include <time.h>

#include "Log.h"

namespace tiltaro::rooms {

RelayThread::RelayThread(std::size_t index, const Settings& settings, std::function<void(LobbyNotice&&)> toLobby)
    : index_(index), settings_(settings), toLobby_(std::move(toLobby)) {
    relay_ = std::make_unique<Relay>(index, settings.rules, out_, log::write,
                                     [this](LobbyNotice&& n) { toLobby_(std::move(n)); });
}

RelayThread::~RelayThread() { join(); }

bool RelayThread::open(std::string& error) {
    HostOptions o;
    o.address = settings_.listenAddress;
    o.port = settings_.relayPortBase ? settings_.relayPortBase + static_cast<int>(index_) : 0;
    o.peers = settings_.peersPerRelay;
    o.connectionsPerAddress = settings_.connectionsPerAddress;
    o.maxPacketBytes = settings_.maxPacketBytes;
    o.peerTimeoutMillis = settings_.peerTimeoutMillis;
    return host_.open(o, error);
}

void RelayThread::start() { thread_ = std::thread([this] { run(); }); }

void RelayThread::drain(std::uint64_t deadlineMillis) {
    drainDeadline_ = deadlineMillis;
    commands_.wake();
}

void RelayThread::join() {
    if (thread_.joinable()) thread_.join();
}

void RelayThread::handle(ENetEvent& ev, std::uint64_t now) {
    const ConnId id = host_.idOf(ev.peer);
    switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
        host_.accept(ev.peer);
        relay_->connected(id, now);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        relay_->received(id, std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength), now);
        enet_packet_destroy(ev.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        relay_->disconnected(id);
        out_.discard(id);
        break;
    default: break;
    }
}

void RelayThread::run() {
    const std::uint64_t tick = static_cast<std::uint64_t>(settings_.tickMillis);
    std::uint64_t nextFlush = monotonicMillis() + tick;
    std::uint64_t lingerUntil = 0;
    bool closed = false;
    std::uint64_t countedIn = 0, countedOut = 0;
    ENetEvent ev;
    while (true) {
        std::uint64_t now = monotonicMillis();
        const std::uint64_t deadline = drainDeadline_;
        if (deadline && !closed && (relay_->roomCount() == 0 || now >= deadline)) {
            relay_->closeAll(wire::ReturnCode::ShuttingDown);
            closed = true;
            lingerUntil = now + 1000;
        }
        if (closed && (now >= lingerUntil || host_.connectedPeers() == 0)) break;

        for (auto& c : commands_.take()) relay_->command(std::move(c), now);
        bool busy = false;
        int r = enet_host_service(host_.host(), &ev, 0);
        while (r > 0) {
            busy = true;
            handle(ev, now);
            r = enet_host_check_events(host_.host(), &ev);
        }
        now = monotonicMillis();
        if (now >= nextFlush) {
            relay_->tick(now);
            host_.send(out_);
            nextFlush = now + tick;
            host_.count(stats_);
            const auto& c = relay_->counters();
            stats_.messagesIn += c.messagesIn - countedIn;
            stats_.messagesOut += out_.messages() - countedOut;
            countedIn = c.messagesIn;
            countedOut = out_.messages();
            stats_.rooms = relay_->roomCount();
            stats_.clients = relay_->clientCount();
            stats_.cpuNanos = threadCpuNanos();
        } else if (!busy) {
            // An idle relay sleeps longer; a datagram or a command still wakes it at once.
            const std::uint64_t wait = relay_->clientCount() == 0 ? 50 : nextFlush - now;
            pollfd fds[2] = {{host_.socket(), POLLIN, 0}, {commands_.fd(), POLLIN, 0}};
            timespec ts{static_cast<time_t>(wait / 1000), static_cast<long>((wait % 1000) * 1000000)};
            ppoll(fds, 2, &ts, nullptr);
        }
    }
    host_.send(out_);
    finished_ = true;
}

}  // namespace tiltaro::rooms
