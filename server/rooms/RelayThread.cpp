/*
 * Runs one relay on a thread of its own: open() makes the socket, start() launches the loop,
 * drain() asks it to end and join() waits for that. Each pass takes posted commands, turns ENet
 * events into calls on the relay, ticks it and sends what gathered in the outbox. Relay, outbox
 * and sessions are used without locks, so other threads hand over work through the command queue
 * and the atomic drain deadline.
 */
#include "RelayThread.h"

#include <poll.h>
#include <time.h>

#include "Log.h"

namespace tiltaro::rooms {

RelayThread::RelayThread(std::size_t index, const Settings& settings,
                         std::function<void(LobbyNotice&&)> toLobby)
    : index_(index), settings_(settings), toLobby_(std::move(toLobby)), links_(settings.key) {
    relay_ = std::make_unique<Relay>(
        index, settings.rules, out_, log::write,
        [this](LobbyNotice&& n) { toLobby_(std::move(n)); },
        [this] {
            for (auto& c : commands_.take()) relay_->command(std::move(c), monotonicMillis());
        });
    if (settings.shared) relay_->lookUpUnknownTickets();
}

RelayThread::~RelayThread() { join(); }

bool RelayThread::open(std::string& error) {
    HostOptions o;
    o.address = settings_.listenAddress;
    // With a base of 7000, relay 2 listens on 7002; a base of 0 asks for a free port.
    o.port = settings_.relayPortBase ? settings_.relayPortBase + static_cast<int>(index_) : 0;
    o.peers = settings_.peersPerRelay;
    o.connectionsPerAddress = settings_.connectionsPerAddress;
    o.maxPacketBytes = settings_.maxPacketBytes;
    o.peerTimeoutMillis = settings_.peerTimeoutMillis;
    o.socketBufferBytes = settings_.socketBufferBytes;
    if (!host_.open(o, error)) return false;
    host_.secure(links_);
    return true;
}

// Works on a copy of the ticket rules, whose away and back calls and absence come from the room
// rules so that both agree. Seconds are widened before multiplying: 90 becomes 90000.
void RelayThread::enableTickets(AccountDesk& desk, const AccountProofs& proofs) {
    TicketRules t = settings_.tickets;
    t.awayCall = settings_.rules.awayCall;
    t.backCall = settings_.rules.backCall;
    t.absenceMillis = static_cast<std::uint64_t>(settings_.rules.absenceSeconds) * 1000;
    relay_->setTickets(
        std::make_unique<MatchTickets>(index_, desk, std::move(t), proofs, log::write,
                                       [this](RoomId room) { relay_->tellNotCounted(room); }));
}

// Needs a successful open(), since the hold is built on its host. The hold lives exactly as long
// as run(), whose send() uses it.
void RelayThread::start() {
    thread_ = std::thread([this] {
        acks_ = std::make_unique<EnetAckHold>(host_.host());
        run();
        acks_.reset();
    });
}

// The deadline is on the monotonicMillis() clock, and 0 means no drain. It is stored before the
// wake so that the woken loop sees it.
void RelayThread::drain(std::uint64_t deadlineMillis) {
    drainDeadline_ = deadlineMillis;
    commands_.wake();
}

// Only waits: the loop ends after a drain() with a nonzero deadline, not by itself.
void RelayThread::join() {
    if (thread_.joinable()) thread_.join();
}

void RelayThread::handle(ENetEvent& ev, std::uint64_t now) {
    const ConnId id = host_.idOf(ev.peer);
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            host_.accept(ev.peer);
            links_.opened(id);
            relay_->connected(id, now);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // The span points into ev.packet, so the packet is destroyed only after this call.
            host_.open(ev.peer,
                       std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength),
                       [&](ConnId conn, wire::Channel, std::span<const std::uint8_t> packet) {
                           relay_->received(conn, packet, now);
                       });
            enet_packet_destroy(ev.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // The outbox is cleared last, so anything the relay queues for this connection while
            // it leaves is discarded too.
            relay_->disconnected(id);
            links_.closed(id);
            out_.discard(id);
            break;
        default: break;
    }
}

// Takes everything that has arrived with as few ENet service calls as possible: each walks every
// peer slot twice, which at a thousand rooms costs more than a datagram.
void RelayThread::receiveAll(std::uint64_t now) {
    ENetEvent ev;
    // At most 64 rounds of 256 datagrams, 16384 in all, before the rooms get their turn.
    for (int round = 0; round < 64; ++round) {
        const enet_uint32 before = host_.host()->totalReceivedPackets;
        int r = enet_host_service(host_.host(), &ev, 0);
        // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 4 gives 10.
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
}

// Bundles are queued and acknowledgements released before the single flush; flushing in between
// would split them over separate datagrams.
void RelayThread::send() {
    host_.queue(out_);
    acks_->releaseAll();
    enet_host_flush(host_.host());
}

// Datagrams wait in the socket until the tick; then they are read, the rooms run, and each
// recipient's bundle leaves in one flush with the acknowledgements held back since the tick began.
void RelayThread::run() {
    const std::uint64_t tick = static_cast<std::uint64_t>(settings_.tickMillis);
    std::uint64_t nextTick = monotonicMillis() + tick;
    std::uint64_t lingerUntil = 0;
    bool closed = false;
    std::uint64_t countedIn = 0, countedOut = 0;
    while (true) {
        std::uint64_t now = monotonicMillis();
        const std::uint64_t deadline = drainDeadline_;
        // Closes once, when no room is left or the deadline has passed. The loop then runs up to
        // 1000 ms more so the closing messages can arrive, or less if every peer leaves.
        if (deadline && !closed && (relay_->roomCount() == 0 || now >= deadline)) {
            relay_->closeAll(wire::ReturnCode::ShuttingDown);
            closed = true;
            lingerUntil = now + 1000;
        }
        if (closed && (now >= lingerUntil || host_.connectedPeers() == 0)) break;
        if (now < nextTick) {
            // The command queue comes first because the busy wait below passes only one entry, so
            // datagrams do not end it.
            pollfd fds[2] = {{commands_.fd(), POLLIN, 0}, {host_.socket(), POLLIN, 0}};
            if (relay_->clientCount() == 0 && !closed) {
                // Idle: sleep until someone connects or the lobby sends a room.
                ::poll(fds, 2, 50);
                nextTick = monotonicMillis();
            } else {
                const std::uint64_t wait = nextTick - now;
                timespec ts{static_cast<time_t>(wait / 1000),
                            static_cast<long>((wait % 1000) * 1000000)};
                ppoll(fds, 1, &ts, nullptr);
            }
            continue;
        }
        const std::uint64_t workStart = monotonicMicros();
        // Commands go before datagrams, so a room just posted is there when its players' packets
        // are read.
        for (auto& c : commands_.take()) relay_->command(std::move(c), now);
        receiveAll(now);
        now = monotonicMillis();
        if (now >= nextSilentScan_) {
            nextSilentScan_ = now + 100;
            host_.dropSilent([&](ConnId id) {
                relay_->disconnected(id);
                links_.closed(id);
                out_.discard(id);
            });
            host_.watchSilence(static_cast<enet_uint32>(settings_.interruptedAfterMillis),
                               [&](ConnId id, bool silent) { relay_->silence(id, silent, now); });
        }
        relay_->tick(now);
        send();
        // Counts from the last due time, so small delays do not add up: at 20 ms a tick, 1000
        // becomes 1020. If it is already 1075, the next is 1076.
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
    }
    // The break skips that pass's own send, so what is still queued or held leaves here.
    send();
    finished_ = true;
}

}  // namespace tiltaro::rooms
