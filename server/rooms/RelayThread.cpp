#include "RelayThread.h"

#include <poll.h>
#include <time.h>

#include "Log.h"

namespace tiltaro::rooms {
namespace {
thread_local RelayThread* t_relay = nullptr;
}

RelayThread::RelayThread(std::size_t index, const Settings& settings, std::function<void(LobbyNotice&&)> toLobby)
    : index_(index), settings_(settings), toLobby_(std::move(toLobby)) {
    relay_ = std::make_unique<Relay>(
        index, settings.rules, out_, log::write, [this](LobbyNotice&& n) { toLobby_(std::move(n)); },
        [this] {
            for (auto& c : commands_.take()) relay_->command(std::move(c), monotonicMillis());
        });
    if (settings.shared) relay_->lookUpUnknownTickets();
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
    o.socketBufferBytes = settings_.socketBufferBytes;
    return host_.open(o, error);
}

void RelayThread::enableTickets(AccountDesk& desk, const TicketRules& rules) {
    relay_->setTickets(std::make_unique<MatchTickets>(index_, desk, rules, log::write));
}

void RelayThread::start() {
    thread_ = std::thread([this] {
        t_relay = this;
        host_.host()->intercept = &RelayThread::interceptDatagram;
        run();
    });
}

// ENet acknowledges a batch of datagrams in the send that follows reading it. Called before each
// datagram of the batch is parsed, this runs the messages of the ones before it and queues the
// answers, so an answer leaves in the same datagram as the acknowledgement instead of its own
// (a third fewer datagrams out at a few hundred rooms).
int ENET_CALLBACK RelayThread::interceptDatagram(ENetHost*, ENetEvent*) {
    // Every datagram would make one ENet packet per message; a few keep answers bundled.
    if (t_relay && t_relay->answerEarly_ && ++t_relay->sinceAnswer_ >= kAnswerEvery) t_relay->answerSoFar();
    return 0;
}

void RelayThread::answerSoFar() {
    sinceAnswer_ = 0;
    ENetEvent ev;
    while (enet_host_check_events(host_.host(), &ev) > 0) handle(ev, now_);
    host_.queue(out_);
}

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

// Datagrams wait in the socket until the tick. Then everything that has arrived is taken with as
// few ENet service calls as possible (each walks every peer slot twice, which at a thousand rooms
// costs more than a datagram), the rooms run, and each recipient's bundle leaves in one flush.
void RelayThread::run() {
    const std::uint64_t tick = static_cast<std::uint64_t>(settings_.tickMillis);
    std::uint64_t nextTick = monotonicMillis() + tick;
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
        if (now < nextTick) {
            pollfd fds[2] = {{commands_.fd(), POLLIN, 0}, {host_.socket(), POLLIN, 0}};
            if (relay_->clientCount() == 0 && !closed) {
                // Idle: sleep until someone connects or the lobby sends a room.
                ::poll(fds, 2, 50);
                nextTick = monotonicMillis();
            } else {
                const std::uint64_t wait = nextTick - now;
                timespec ts{static_cast<time_t>(wait / 1000), static_cast<long>((wait % 1000) * 1000000)};
                ppoll(fds, 1, &ts, nullptr);
            }
            continue;
        }
        const std::uint64_t workStart = monotonicMicros();
        now_ = now;
        for (auto& c : commands_.take()) relay_->command(std::move(c), now);
        for (int round = 0; round < 64; ++round) {
            const enet_uint32 before = host_.host()->totalReceivedPackets;
            int r = enet_host_service(host_.host(), &ev, 0);
            const enet_uint32 got = host_.host()->totalReceivedPackets - before;
            bool connection = false;
            while (r > 0) {
                connection = connection || ev.type != ENET_EVENT_TYPE_RECEIVE;
                handle(ev, now);
                r = enet_host_check_events(host_.host(), &ev);
            }
            // ENet reads at most 256 datagrams per call and stops early at a connection event;
            // otherwise fewer means the socket is empty.
            if (got < 256 && !connection) break;
        }
        now = monotonicMillis();
        if (now >= nextSilentScan_) {
            nextSilentScan_ = now + 250;
            host_.dropSilent([&](ConnId id) {
                relay_->disconnected(id);
                out_.discard(id);
            });
        }
        relay_->tick(now);
        host_.send(out_);
        nextTick += tick;
        if (nextTick <= now) nextTick = now + 1;  // behind: catch up without a burst of ticks
        host_.count(stats_);
        const auto& c = relay_->counters();
        stats_.messagesIn += c.messagesIn - countedIn;
        stats_.messagesOut += out_.messages() - countedOut;
        countedIn = c.messagesIn;
        countedOut = out_.messages();
        stats_.rooms = relay_->roomCount();
        stats_.clients = relay_->clientCount();
        stats_.cpuNanos = threadCpuNanos();
        const std::uint64_t work = monotonicMicros() - workStart;
        if (work > stats_.longestTickMicros) stats_.longestTickMicros = work;
        // A relay kept busy answers once per tick instead: bigger bundles and fewer datagrams, so
        // it catches up rather than spending more per message the busier it gets. It answers early
        // again once the load has clearly dropped.
        const bool past = answerEarly_ ? work * 100 > tick * 1000 * 85 : work * 100 < tick * 1000 * 60;
        if (!past) modeStreakSince_ = now;
        if (now - modeStreakSince_ >= (answerEarly_ ? 200u : 1000u)) {
            answerEarly_ = !answerEarly_;
            modeStreakSince_ = now;
        }
    }
    host_.send(out_);
    finished_ = true;
}

}  // namespace tiltaro::rooms
