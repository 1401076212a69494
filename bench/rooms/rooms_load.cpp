// Load generator for tiltaro-rooms, the same traffic as the naive relay's load generator.
//
//   rooms_load --rooms R --port LOBBY[,LOBBY2...] --key SERVICE_KEY [--procs P] [--seconds 15] [--warmup 3] [--rate
//   60]
//              [--drain 2] [--join-timeout 60] [--vanish 0.1 --vanish-at 5] [--garbage 0.01]
//              [--rcvbuf BYTES (4 MiB)] [--acks frame|poll] [--read wake|frame] [--frame-groups 32]
//
// Clients 2k and 2k+1 form room k: each connects to the lobby, says hello, asks to join or
// create the room named "bench-k" (two players), follows the hand-over to its relay and enters.
// With several lobby ports (nodes of one shared lobby) the two clients of a room start on
// different nodes, and which node a room's first client uses alternates from room to room.
// A worker process runs rooms [i*R/P, (i+1)*R/P) from one ENet client host; the parent forks P
// workers, gives them a common start instant once all have joined, and prints one JSON line
// that merges theirs.
//
// From the start instant every client plays a phone's frame at --rate Hz: once per frame it sends
// one call "B" to scene object 1 with target all-via-server and four values: its number, a float,
// and a 64-bit monotonic timestamp as two ints (16 bytes of values, 28 bytes on the wire with the
// framing), and flushes. ENet's acknowledgements of what it received since its last frame leave
// with that flush (--acks frame, a client that reads and acknowledges once per frame) or in a
// datagram of their own just before the call (--acks poll, a client whose per-frame read sends
// them at once). The clients of a worker share one ENet host, so they are dealt into
// --frame-groups groups by a hash of their number (the two players of a room have unrelated frame
// phases, like two phones); a group's frames are spread over the period, offset per worker.
// Datagrams are read as they arrive, so arrival times are exact. The round trip is the time from
// send to the arrival of the sender's own relayed copy. Measured over
// [start+warmup, start+warmup+seconds).
//
// Fault run: --vanish F makes one client in each of F*2 of the rooms drop its connection
// without a word --vanish-at seconds into the window (its partner measures the time until
// "player left"); --garbage G makes one client in each of G*2 of the other rooms send a random
// datagram to its relay every 50 ms and a malformed message every 500 ms. Round trips are
// reported for the rooms left alone ("other rooms") and for all rooms.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <enet/enet.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "EnetAckHold.h"
#include "SealedPeer.h"
#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"

namespace {

using namespace tiltaro;

uint64_t clockNs(clockid_t id) {
    timespec ts;
    clock_gettime(id, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}
uint64_t monoNs() { return clockNs(CLOCK_MONOTONIC); }

// Looks at each argument in turn and takes the first match, so a repeated option keeps its first
// value. A name in last place has no value after it and yields the default.
const char* argValue(int argc, char** argv, const char* name, const char* def) {
    for (int i = 1; i + 1 < argc; i++)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return def;
}

struct Args {
    int rooms = 100, procs = 1, rate = 60, rcvbuf = 4 * 1024 * 1024, frameGroups = 32;
    std::vector<int> ports;
    // Now creates no hold object and leaves ENet to send acknowledgements by itself. Poll and
    // Frame both hold them back and differ in whether they are flushed before the call or together
    // with it.
    enum class Acks { Now, Poll, Frame } acks = Acks::Poll;
    bool readAtFrames = true;
    double seconds = 15, warmup = 3, drain = 2, joinTimeout = 60;
    double vanish = 0, vanishAt = 5, garbage = 0;
    std::string host = "127.0.0.1";
    wire::secure::Key key{};  // the service's public key
};

// ---- round-trip histogram: 1 us buckets below 1 ms, 10 us to 100 ms, 1 ms above ----
constexpr int kFine = 1000, kMid = 9900, kCoarse = 59900;
// The three ranges reach 1 ms, 100 ms and 60 s, and the one extra bucket takes everything slower:
// 1000 + 9900 + 59900 + 1 = 70701.
constexpr int kBuckets = kFine + kMid + kCoarse + 1;
// A round trip of 2,345 us falls in the middle range, at 1000 + (2345 - 1000) / 10 = 1134; one of
// 250,300 us falls in the coarse range, at 10900 + 150 = 11050.
int bucketOf(uint64_t ns) {
    const uint64_t us = ns / 1000;
    if (us < 1000) return int(us);
    if (us < 100000) return kFine + int((us - 1000) / 10);
    return int(std::min<uint64_t>(kFine + kMid + (us - 100000) / 1000, kBuckets - 1));
}
// Undoes bucketOf and must change with it. Bucket 1134 ends at (1000 + 135 * 10) / 1000 = 2.35 ms
// and bucket 11050 at 100 + 150 + 1 = 251 ms.
double bucketUpperMs(int b) {
    if (b < kFine) return (b + 1) / 1000.0;
    if (b < kFine + kMid) return (1000 + (b - kFine + 1) * 10) / 1000.0;
    return 100.0 + (b - kFine - kMid + 1);
}
// Returns the upper edge of the bucket that holds the wanted rank, or -1 without samples. With 10
// samples and p 0.99 the rank rounds up to 10, the slowest one.
double percentile(const std::vector<uint64_t>& h, double p) {
    uint64_t total = 0;
    for (uint64_t n : h) total += n;
    if (total == 0) return -1;
    const uint64_t want = uint64_t(std::ceil(double(total) * p));
    uint64_t acc = 0;
    for (int b = 0; b < kBuckets; b++)
        if ((acc += h[b]) >= want) return bucketUpperMs(b);
    return -1;
}

// Deterministic choice of fault rooms.
double unit(uint32_t x) {
    // Scatters neighbouring inputs over the 32-bit range, where the products wrap, and the
    // division by 2^32 maps the result to 0 up to but not including 1. Equal inputs give equal
    // results in each process and each run.
    x ^= x >> 16, x *= 0x7feb352d, x ^= x >> 15, x *= 0x846ca68b, x ^= x >> 16;
    return double(x) / 4294967296.0;
}

// kReady, kDead and kRefused are the settled states that end the joining phase. Only a kReady
// client sends calls.
enum State : uint8_t {
    kIdle,
    kLobby,
    kHello,
    kAsked,
    kToRelay,
    kEntering,
    kAlone,
    kReady,
    kRefused,
    kDead
};

// Peers point at their Client through their data field, so the vector that holds the clients must
// not be resized once connections exist.
struct Client {
    uint32_t id = 0;  // global: room id/2, slot id%2
    State state = kIdle;
    ENetPeer* lobby = nullptr;
    ENetPeer* relay = nullptr;
    // Kept after connecting because the garbage datagrams go to this address directly, outside the
    // ENet connection.
    ENetAddress relayAddress{};
    bench::SealedPeer link;  // the lobby's connection, then the relay's
    wire::Ticket ticket{};
    // The number the relay gave this client, by which it tells its own returned calls from its
    // partner's.
    uint32_t number = 0;
    // Indexed directly by the sender's number, 1 or 2, which is why there are three slots and why
    // handleMessage turns away larger numbers first.
    uint64_t lastTs[3] = {0, 0, 0};
    // affected is set on both clients of a fault room, so the histogram for undisturbed rooms
    // leaves out the partner as well.
    bool vanisher = false, partnerOfVanisher = false, garbage = false, affected = false;
    // Zero means that no departure has been seen yet.
    uint64_t partnerLeftAt = 0;
    uint64_t nextGarbage = 0, nextBadMessage = 0;
};

// received counts the calls that arrive from either player, while returned counts only a client's
// own. A new counter that should reach the parent also needs a place in the report line and in
// mergeLine.
struct Counters {
    uint64_t sent = 0, received = 0, returned = 0, unreturned = 0, lateSends = 0, skipped = 0,
             rttMaxNs = 0;
    uint64_t errConnect = 0, errNotReady = 0, errDisconnect = 0, errSend = 0, errOrder = 0,
             errForeign = 0;
    uint64_t refusedClients = 0, readyClients = 0, vanished = 0, partnersTold = 0, leftMaxNs = 0,
             garbageSent = 0;
    uint64_t notices = 0, datagramsOut = 0;
};

// A pipe may take only part of a long report, so this goes on from where the last write stopped
// and retries after a signal. On failure some of the bytes may already have gone out.
bool writeAll(int fd, const void* p, size_t n) {
    const char* s = static_cast<const char*>(p);
    while (n > 0) {
        ssize_t w = write(fd, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        s += w;
        n -= size_t(w);
    }
    return true;
}

void sendMessage(Client& c, ENetPeer* peer, const wire::ClientMessage& m) {
    std::vector<uint8_t> bundle;
    size_t start = wire::beginMessage(bundle);
    wire::encode(m, bundle);
    wire::endMessage(bundle, start);
    c.link.send(peer, true, bundle);
}

// The call: [len][Rpc][AllViaServer][view 1]["B"][4 values: int id, float, int ts low, int ts
// high].
constexpr size_t kCallBytes = 28;
// Fills exactly kCallBytes bytes and checks nothing, so out must have room for them. The length
// prefix does not count its own two bytes and so holds 26, low byte first.
void writeCall(uint8_t* out, uint32_t id, float value, uint64_t ts) {
    uint8_t* p = out;
    *p++ = kCallBytes - 2, *p++ = 0;
    *p++ = uint8_t(wire::MessageType::Rpc), *p++ = uint8_t(wire::RpcTarget::AllViaServer), *p++ = 1;
    *p++ = 1, *p++ = 'B', *p++ = 4;
    auto i32 = [&](uint32_t v) {
        *p++ = uint8_t(wire::ValueTag::Int);
        // Copied with memcpy because the values follow one-byte fields and are not aligned.
        std::memcpy(p, &v, 4), p += 4;
    };
    i32(id);
    *p++ = uint8_t(wire::ValueTag::Float);
    std::memcpy(p, &value, 4), p += 4;
    // The timestamp travels as its low and high halves. 5,000,000,000 goes out as 705,032,704 and
    // 1, and handleMessage puts them together again.
    i32(uint32_t(ts));
    i32(uint32_t(ts >> 32));
}

// Joins all its clients, reports "J" and waits for the start time, plays frames until the drain
// ends, then writes one "W" line. With a negative upFd it skips the handshake and writes the line
// to standard output.
int runWorker(const Args& a, int idx, int of, int upFd, int downFd) {
    // Each range ends where the next begins, so no room is lost or doubled: 10 rooms over 4
    // workers give 0-2, 2-5, 5-7 and 7-10, the upper bound excluded. The 64-bit product keeps
    // large room counts from overflowing.
    const int lo = int(int64_t(idx) * a.rooms / of), hi = int(int64_t(idx + 1) * a.rooms / of);
    const int n = 2 * (hi - lo);
    // Linux may delay a wake-up by 50 us by default; this lowers the slack to 1 us so that the
    // sleeps end close to the frame times.
    prctl(PR_SET_TIMERSLACK, 1000UL);
    if (enet_initialize() != 0) return 1;
    // Allows two peers per client, since the closing lobby connection and the new relay connection
    // overlap. 100 rooms in one worker give 2 * 200 + 64 = 464, and ENet's own limit caps the
    // figure.
    const size_t peers = std::min<size_t>(size_t(2 * n + 64), ENET_PROTOCOL_MAXIMUM_PEER_ID);
    ENetHost* host = enet_host_create(nullptr, peers, 2, 0, 0);
    if (!host) return 1;
    // The relay sends each tick's datagrams together; a small receive buffer would drop them.
    if (a.rcvbuf > 0) enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, a.rcvbuf);
    std::vector<ENetAddress> lobbyAddresses(a.ports.size());
    for (std::size_t i = 0; i < a.ports.size(); ++i) {
        enet_address_set_host_ip(&lobbyAddresses[i], a.host.c_str());
        lobbyAddresses[i].port = enet_uint16(a.ports[i]);
    }

    const uint64_t period = 1000000000ull / uint64_t(a.rate);
    std::vector<Client> cl(static_cast<size_t>(n));
    std::vector<std::vector<int>> groups(static_cast<size_t>(a.frameGroups));
    for (int i = 0; i < n; i++) {
        Client& c = cl[size_t(i)];
        c.id = uint32_t(2 * lo + i);
        // A client's group comes from its number alone: 0.4 * 32 = 12.8 puts it in group 12.
        // Partners have different numbers and so are dealt separately.
        groups[size_t(unit(c.id * 0x9E3779B1u + 5) * a.frameGroups) % groups.size()].push_back(i);
        const uint32_t room = c.id / 2;
        // Drawn from the room, not the client, so both partners reach the same verdict without
        // talking to each other.
        const double pick = unit(room * 2654435761u + 17);
        // One client in each chosen room misbehaves, so twice the fraction of rooms is taken. With
        // vanish 0.1 and garbage 0.01, picks below 0.2 vanish and picks from 0.2 up to 0.22 send
        // garbage.
        if (pick < 2 * a.vanish) {
            c.affected = true;
            // The first client vanishes in even rooms and the second in odd ones, so both joining
            // orders are covered. The garbage sender below is chosen the other way round.
            c.vanisher = (room % 2) == (c.id % 2);
            c.partnerOfVanisher = !c.vanisher;
        } else if (pick < 2 * a.vanish + 2 * a.garbage) {
            c.affected = true;
            c.garbage = (room % 2) != (c.id % 2);
        }
    }

    Counters k;
    std::vector<uint64_t> histOther(kBuckets, 0), histAll(kBuckets, 0);
    // At their largest value until the start is known, so that nothing received while joining
    // falls inside the window.
    uint64_t winStart = UINT64_MAX, winEnd = UINT64_MAX, vanishTime = UINT64_MAX;
    bool leaving = false;

    // Handles one decoded message for a client. Calls are measured here; the other types move the
    // client through joining or note what happened in its room.
    auto handleMessage = [&](Client& c, wire::ServerMessage&& m, uint64_t now) {
        if (auto* e = std::get_if<wire::RpcEvent>(&m)) {
            if (e->args.size() != 4) return;
            const auto* id = std::get_if<int32_t>(&e->args[0]);
            const auto* lo32 = std::get_if<int32_t>(&e->args[2]);
            const auto* hi32 = std::get_if<int32_t>(&e->args[3]);
            if (!id || !lo32 || !hi32) return;
            // Each half goes through uint32_t first, because a negative int widened directly would
            // fill the upper 32 bits with ones.
            const uint64_t ts = uint64_t(uint32_t(*lo32)) | (uint64_t(uint32_t(*hi32)) << 32);
            if (now >= winStart && now < winEnd) k.received++;
            // The first value is the sending client's global number, so a call from another room
            // shows here. Large sender numbers must stop here too, before they index lastTs.
            if (uint32_t(*id) / 2 != c.id / 2 || e->sender > 2) {
                k.errForeign++;
                return;
            }
            // Each sender's timestamps must rise, so a repeated call counts as an order error just
            // like an overtaken one. The check also runs during warm-up and drain.
            if (ts <= c.lastTs[e->sender]) k.errOrder++;
            c.lastTs[e->sender] = ts;
            // Selected by the time of sending, not of arrival, so a call sent just before the
            // window closes still counts when it returns during the drain. received above goes by
            // arrival instead.
            if (e->sender == c.number && ts >= winStart && ts < winEnd) {
                const uint64_t rtt = now - ts;
                histAll[size_t(bucketOf(rtt))]++;
                if (!c.affected) histOther[size_t(bucketOf(rtt))]++;
                k.rttMaxNs = std::max(k.rttMaxNs, rtt);
                k.returned++;
            }
            return;
        }
        if (auto* w = std::get_if<wire::Welcome>(&m)) {
            (void)w;
            if (c.state != kHello) return;
            c.state = kAsked;
            wire::JoinOrCreate ask;
            // Both partners ask for the same name, so whichever request is served first creates
            // the room and the other joins it.
            ask.name = "bench-" + std::to_string(c.id / 2);
            ask.options.maxPlayers = 2;
            sendMessage(c, c.lobby, ask);
        } else if (auto* go = std::get_if<wire::GoToRoom>(&m)) {
            if (c.state != kAsked) return;
            enet_address_set_host_ip(&c.relayAddress, go->host.c_str());
            c.relayAddress.port = go->port;
            c.ticket = go->ticket;
            enet_peer_disconnect(c.lobby, 0);
            // Once cleared, the lobby's later disconnect event matches neither of the client's
            // pointers and is not taken for a lost connection.
            c.lobby = nullptr;
            c.relay = enet_host_connect(host, &c.relayAddress, 2, 0);
            if (!c.relay) {
                k.errConnect++;
                c.state = kDead;
                return;
            }
            c.relay->data = &c;
            c.state = kToRelay;
        } else if (auto* f = std::get_if<wire::OpFailed>(&m)) {
            // A refusal must say why; one without the reason counts as an error.
            if (f->code == int16_t(wire::ReturnCode::ServerFull) &&
                f->message.find("The room service is full") != std::string::npos) {
                // A full service is an expected outcome of a capacity run, so it is counted apart
                // from the errors and the client settles in a state of its own.
                k.refusedClients++;
                c.state = kRefused;
            } else {
                std::fprintf(stderr, "client %u: refused %d %s\n", c.id, f->code,
                             f->message.c_str());
                k.errConnect++;
                c.state = kDead;
            }
            if (c.lobby) enet_peer_disconnect(c.lobby, 0), c.lobby = nullptr;
            if (c.relay) enet_peer_disconnect(c.relay, 0), c.relay = nullptr;
        } else if (auto* j = std::get_if<wire::Joined>(&m)) {
            c.number = j->localNumber;
            // The second client to enter already finds two players and is ready at once; the first
            // waits in kAlone for its partner's PlayerEntered.
            c.state = j->players.size() >= 2 ? kReady : kAlone;
        } else if (std::holds_alternative<wire::PlayerEntered>(m)) {
            if (c.state == kAlone) c.state = kReady;
        } else if (std::holds_alternative<wire::PlayerLeft>(m)) {
            // Keeps the first departure only, as the delay is measured to that one.
            if (!c.partnerLeftAt) c.partnerLeftAt = now;
        } else if (std::holds_alternative<wire::Notice>(m)) {
            k.notices++;
        }
    };

    auto onEvent = [&](ENetEvent& ev) {
        Client* c = static_cast<Client*>(ev.peer->data);
        // Read once per event, before the packet is opened, so the time spent decoding does not
        // lengthen the round trip.
        const uint64_t now = monoNs();
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (!c) break;
                if (ev.peer == c->lobby && c->state == kLobby) {
                    c->state = kHello;
                    c->link.begin(a.key);
                    sendMessage(*c, c->lobby,
                                wire::Hello{wire::kProtocolVersion, "tiltaro-local", "bench"});
                } else if (ev.peer == c->relay && c->state == kToRelay) {
                    c->state = kEntering;
                    c->link.begin(a.key);
                    sendMessage(*c, c->relay, wire::EnterRoom{c->ticket, "bench", {}});
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (c && (ev.peer == c->lobby || ev.peer == c->relay)) {
                    bool trusted = true;
                    auto packet = c->link.open(
                        ev.peer, std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength),
                        trusted);
                    if (!trusted) k.errConnect++, c->state = kDead;
                    if (packet)
                        wire::forEachMessage(*packet, [&](std::span<const uint8_t> bytes) {
                            if (auto d = wire::decodeServerMessage(bytes))
                                handleMessage(*c, std::move(*d.value), now);
                        });
                }
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (!c) break;
                if (ev.peer == c->relay) {
                    c->relay = nullptr;
                    // A connection lost before the room was entered counts as a failed join. One
                    // lost later counts as a disconnect, but not in fault rooms, where it may be
                    // part of the test.
                    if (c->state == kToRelay || c->state == kEntering)
                        k.errConnect++;
                    else if (!leaving && c->state != kDead && c->state != kRefused && !c->affected)
                        k.errDisconnect++;
                    if (c->state != kRefused) c->state = kDead;
                } else if (ev.peer == c->lobby) {
                    c->lobby = nullptr;
                    if (c->state == kLobby || c->state == kHello || c->state == kAsked) {
                        k.errConnect++;
                        c->state = kDead;
                    }
                }
                break;
            default: break;
        }
    };
    // Does the socket work once and then empties the event queue, never waiting. It has to run
    // often in each phase, since ENet's resends and timeouts depend on it.
    auto service = [&]() {
        ENetEvent ev;
        int r = enet_host_service(host, &ev, 0);
        while (r > 0) {
            onEvent(ev);
            r = enet_host_check_events(host, &ev);
        }
    };
    auto waitSocket = [&](uint64_t ns) {
        pollfd pfd{host->socket, POLLIN, 0};
        timespec ts{time_t(ns / 1000000000ull), long(ns % 1000000000ull)};
        ppoll(&pfd, 1, &ts, nullptr);
    };

    // ---- connect, join, pair ----
    const uint64_t joinDeadline = monoNs() + uint64_t(a.joinTimeout * 1e9);
    int next = 0;
    for (;;) {
        // Opens at most 32 connections per pass, so the lobby is not hit by thousands in one
        // burst.
        for (int b = 0; b < 32 && next < n; b++, next++) {
            // With two ports, clients 0 and 1 of room 0 use ports 0 and 1, while clients 2 and 3
            // of room 1 give 3 % 2 = 1 and 4 % 2 = 0, the other way round.
            Client& c = cl[size_t(next)];
            // Room k's clients start on different nodes, and its first client alternates nodes by
            // room.
            c.lobby = enet_host_connect(
                host, &lobbyAddresses[(c.id + c.id / 2) % lobbyAddresses.size()], 2, 0);
            if (!c.lobby) {
                k.errConnect++;
                c.state = kDead;
                continue;
            }
            c.lobby->data = &c;
            c.state = kLobby;
        }
        service();
        // Dead and refused clients count as settled too; otherwise a single failure would hold the
        // run up until the join timeout.
        int settled = 0;
        for (const Client& c : cl)
            settled += c.state == kReady || c.state == kDead || c.state == kRefused;
        if ((settled == n && next == n) || monoNs() >= joinDeadline) break;
        waitSocket(1000000);
    }
    for (Client& c : cl)
        if (c.state != kReady && c.state != kDead && c.state != kRefused)
            k.errNotReady++, c.state = kDead;

    // ---- common start ----
    uint64_t t0 = monoNs() + 100000000ull;
    if (upFd >= 0) {
        // Tells the parent that joining is over here. The parent answers with the 8-byte start
        // time only after it has heard from all workers.
        if (!writeAll(upFd, "J", 1)) return 1;
        uint64_t got = 0;
        size_t have = 0;
        const uint64_t deadline = monoNs() + 300000000000ull;
        while (have < sizeof got) {
            if (monoNs() > deadline) return 1;
            // Watches the ENet socket along with the pipe, so the clients' connections stay alive
            // while slower workers finish joining.
            pollfd pf[2] = {{downFd, POLLIN, 0}, {host->socket, POLLIN, 0}};
            poll(pf, 2, 5);
            // If the parent goes away the pipe hangs up, the read returns 0 and the worker ends
            // instead of waiting on.
            if (pf[0].revents & (POLLIN | POLLHUP)) {
                ssize_t r = read(downFd, reinterpret_cast<char*>(&got) + have, sizeof got - have);
                if (r <= 0) return 1;
                have += size_t(r);
            }
            service();
        }
        t0 = got;
    }
    winStart = t0 + uint64_t(a.warmup * 1e9);
    winEnd = winStart + uint64_t(a.seconds * 1e9);
    // Without --vanish the time stays at its largest value and the step in the loop is never due.
    if (a.vanish > 0) vanishTime = winStart + uint64_t(a.vanishAt * 1e9);
    const uint64_t drainEnd = winEnd + uint64_t(a.drain * 1e9);
    for (Client& c : cl) c.nextGarbage = c.nextBadMessage = winStart;
    // Taken once at the start; the parent works out the target figures from it, so clients lost
    // later still count towards the target.
    for (const Client& c : cl) k.readyClients += c.state == kReady;

    // ---- run: frames ----
    std::optional<rooms::EnetAckHold> acks;
    if (a.acks != Args::Acks::Now) acks.emplace(host);
    uint64_t cycle = 0;
    size_t g = 0;
    // Group g's frames, offset per worker so that the workers' frames interleave.
    auto frameOf = [&](size_t gg) {
        // In worker 1 of 4, group 3 of 32 at 60 Hz has its frame (3 + 0.25) / 32 of 16.67 ms,
        // about 1.69 ms, into each cycle. Worked out from t0 each time, so delays do not add up.
        return t0 + cycle * period +
               uint64_t((double(gg) + double(idx) / of) / a.frameGroups * double(period));
    };
    // Seeded by worker so that the streams differ. A xorshift generator whose state is zero would
    // stay at zero.
    uint32_t rng = 0x9E3779B9u ^ uint32_t(idx * 7919 + 1);
    auto random = [&]() { return rng ^= rng << 13, rng ^= rng >> 17, rng ^= rng << 5; };
    rusage ru0{}, ru1{};
    uint64_t cpu0 = 0, cpu1 = 0, sentPackets0 = 0;
    bool vanishedDone = false;
    // Goes on serving ENet until the common start, with no frames played yet.
    while (monoNs() < t0) {
        service();
        waitSocket(1000000);
    }
    uint64_t lastService = 0;
    for (;;) {
        uint64_t now = monoNs();
        // CPU time and the packet count are sampled on the first pass inside the window; a zero in
        // cpu0 or cpu1 means the sample is still to be taken.
        if (!cpu0 && now >= winStart)
            getrusage(RUSAGE_SELF, &ru0), cpu0 = now, sentPackets0 = host->totalSentPackets;
        if (cpu0 && !cpu1 && now >= winEnd) {
            getrusage(RUSAGE_SELF, &ru1), cpu1 = now;
            k.datagramsOut = host->totalSentPackets - sentPackets0;
        }
        if (!vanishedDone && now >= vanishTime) {
            vanishedDone = true;
            for (Client& c : cl)
                if (c.vanisher && c.relay) {
                    // A reset sends nothing to the other side, so the relay has to find out by
                    // itself that the client is gone.
                    enet_peer_reset(c.relay);
                    c.relay = nullptr;
                    c.state = kDead;
                    k.vanished++;
                }
            // The moment of the reset replaces the planned one, so a late pass does not add to the
            // time the partners are found to wait.
            vanishTime = now;
        }
        if (a.garbage > 0 && now >= winStart && now < winEnd)
            for (Client& c : cl) {
                if (!c.garbage || c.state != kReady || !c.relay) continue;
                if (now >= c.nextGarbage) {
                    c.nextGarbage = now + 50000000ull;
                    uint8_t junk[48];
                    for (auto& b : junk) b = uint8_t(random());
                    ENetBuffer buf{junk, sizeof junk};
                    // Sent on the socket the real connections use, so it reaches the relay from
                    // the same address as proper traffic, but without ENet framing.
                    enet_socket_send(host->socket, &c.relayAddress, &buf, 1);
                    k.garbageSent++;
                }
                if (now >= c.nextBadMessage) {
                    c.nextBadMessage = now + 500000000ull;
                    // The length, 22, is right for the 24 bytes and the type is a call, but what
                    // follows is not a well-formed one. It goes out through the client's link, so
                    // it reaches the relay as part of an established connection.
                    uint8_t junk[24] = {22, 0, uint8_t(wire::MessageType::Rpc), 9};
                    for (size_t b = 4; b < sizeof junk; ++b) junk[b] = uint8_t(random());
                    c.link.send(c.relay, true, junk);
                    k.garbageSent++;
                }
            }
        // Every group whose frame is due: acknowledgements, the call, one flush.
        while (now < drainEnd) {
            const uint64_t due = frameOf(g);
            if (due > now) break;
            const auto& members = groups[g];
            // Moves on before the work is done, so frameOf(g) further down refers to the next
            // frame. The cycle grows when the groups wrap round.
            if (++g == groups.size()) g = 0, cycle++;
            // Beyond two periods, 33.3 ms at 60 Hz, a frame's calls are dropped and counted as
            // skipped, which avoids a burst after a stall. Its acknowledgements are still
            // released.
            const bool late = now - due > 2 * period;
            if (a.acks == Args::Acks::Poll) {
                for (int i : members)
                    if (cl[size_t(i)].relay) acks->release(cl[size_t(i)].relay);
                // This flush comes before any call is queued, so the acknowledgements leave in
                // datagrams of their own.
                enet_host_flush(host);
            }
            for (int i : members) {
                Client& c = cl[size_t(i)];
                if (!c.relay) continue;
                // Released just before the call is queued, so the flush after the loop can put
                // both in one datagram.
                if (a.acks == Args::Acks::Frame) acks->release(c.relay);
                // After the window no calls are sent, but the frames go on to the end of the drain
                // so that acknowledgements still leave.
                if (due >= winEnd || c.state != kReady) continue;
                if (late) {
                    if (due >= winStart) k.skipped++;
                    continue;
                }
                uint8_t call[kCallBytes];
                // 24 random bits over 2^24 give a value from 0 up to but not including 1 that a
                // float holds exactly.
                const float v = float(random() >> 8) / 16777216.0f;
                const uint64_t ts = monoNs();
                writeCall(call, c.id, v, ts);
                c.link.send(c.relay, true, call);
                // Uses the same test on the same timestamp as the count of returned calls, so the
                // two can be subtracted later.
                if (ts >= winStart && ts < winEnd) {
                    k.sent++;
                    if (ts - due > 1000000) k.lateSends++;
                }
            }
            enet_host_flush(host);
            // Sending takes time, so the clock is read again; another group may have come due
            // meanwhile.
            now = monoNs();
        }
        if (now >= drainEnd) break;
        // Read what has arrived: as it comes (exact arrival times), or at each frame only, like a
        // phone that never waits on its socket; at least every millisecond for ENet's resends.
        const uint64_t wait = std::min<uint64_t>(frameOf(g) > now ? frameOf(g) - now : 0, 1000000);
        pollfd pfd{host->socket, POLLIN, 0};
        timespec ts{time_t(wait / 1000000000ull), long(wait % 1000000000ull)};
        // With no descriptor passed, ppoll is a plain sleep that arriving datagrams do not cut
        // short. With one it wakes on the first datagram.
        const int ready = wait > 0 ? ppoll(&pfd, a.readAtFrames ? 0 : 1, &ts, nullptr) : 0;
        now = monoNs();
        // Reads when data woke the wait, when the next frame is due, or when 1 ms has passed since
        // the last read.
        if (ready > 0 || (a.readAtFrames && frameOf(g) <= now) || now - lastService >= 1000000) {
            service();
            lastService = now;
        }
    }
    // The loop can end before a pass takes the closing sample, for instance with a drain of 0, so
    // it is taken here.
    if (!cpu1)
        getrusage(RUSAGE_SELF, &ru1), cpu1 = monoNs(),
                                      k.datagramsOut = host->totalSentPackets - sentPackets0;
    for (Client& c : cl)
        if (c.partnerOfVanisher) {
            // Both partners always sit in the same worker, so its own vanish time is the right
            // reference. A partner that was never told is left out, which shows as partners_told
            // below vanished.
            if (c.partnerLeftAt) {
                k.partnersTold++;
                k.leftMaxNs = std::max(k.leftMaxNs, c.partnerLeftAt - vanishTime);
            }
        }
    // Held at zero, since an unsigned subtraction would wrap if more copies came back than were
    // sent.
    k.unreturned = k.sent > k.returned ? k.sent - k.returned : 0;

    auto tv = [](const timeval& t) {
        return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_usec) * 1000ull;
    };
    // User and system time together, over the window only. 100 percent means one core fully used.
    const uint64_t cpuNs =
        tv(ru1.ru_utime) + tv(ru1.ru_stime) - tv(ru0.ru_utime) - tv(ru0.ru_stime);
    const double cpuPct = cpu1 > cpu0 ? 100.0 * double(cpuNs) / double(cpu1 - cpu0) : 0;
    const uint64_t monoNow = monoNs(), epochNowMs = clockNs(CLOCK_REALTIME) / 1000000;
    // Steps back from the present wall-clock time by the age of the instant, so it is valid only
    // for instants already past, as both window ends are by now.
    auto epochMs = [&](uint64_t mono) { return epochNowMs - (monoNow - mono) / 1000000; };
    // Lists only the buckets in use, as "12:3,15:1" for three samples in bucket 12 and one in
    // bucket 15. addHist reads this form.
    auto histText = [](const std::vector<uint64_t>& h) {
        std::string s;
        for (int b = 0; b < kBuckets; b++)
            if (h[size_t(b)])
                s +=
                    (s.empty() ? "" : ",") + std::to_string(b) + ":" + std::to_string(h[size_t(b)]);
        return s;
    };
    char buf[1536];
    // mergeLine reads these fields by position: 22 integers, the CPU share, the two window times
    // and the two histograms. The order here and the indices there must change together.
    std::snprintf(buf, sizeof buf,
                  "W %d %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64
                  " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64
                  " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64
                  " %" PRIu64 " %" PRIu64 " %" PRIu64 " %.1f %" PRIu64 " %" PRIu64,
                  n, k.sent, k.received, k.returned, k.unreturned, k.lateSends, k.skipped,
                  k.rttMaxNs, k.errConnect, k.errNotReady, k.errDisconnect, k.errSend, k.errOrder,
                  k.errForeign, k.refusedClients, k.readyClients, k.vanished, k.partnersTold,
                  k.leftMaxNs, k.garbageSent, k.notices, k.datagramsOut, cpuPct, epochMs(winStart),
                  epochMs(winEnd));
    std::string line =
        std::string(buf) + " " + histText(histOther) + " " + histText(histAll) + "\n";
    leaving = true;
    for (Client& c : cl) {
        // Tells the server at once and does not wait for an answer, as the host is destroyed just
        // below.
        if (c.relay) enet_peer_disconnect_now(c.relay, 0);
        if (c.lobby) enet_peer_disconnect_now(c.lobby, 0);
    }
    enet_host_flush(host);
    enet_host_destroy(host);
    enet_deinitialize();
    return writeAll(upFd >= 0 ? upFd : 1, line.data(), line.size()) ? 0 : 1;
}

// ---- parent: fork, start together, merge ----
struct Merged {
    // Holds the 22 integers in the order of the worker's line, so v[1] is the calls sent and v[15]
    // the ready clients.
    uint64_t v[22] = {};
    double cpu = 0, cpuMax = 0;
    // Starts at the extremes so that the first worker's times replace them; the merged window then
    // runs from the earliest start to the latest end.
    uint64_t ws = UINT64_MAX, we = 0;
    std::vector<uint64_t> other = std::vector<uint64_t>(kBuckets, 0),
                          all = std::vector<uint64_t>(kBuckets, 0);
};

// Adds one histogram to h and stops at the space or newline that ends it. Bucket numbers out of
// range are skipped, and a pair without a colon ends the parse.
void addHist(std::vector<uint64_t>& h, const char* s) {
    while (*s && *s != ' ' && *s != '\n') {
        char* end;
        long b = std::strtol(s, &end, 10);
        if (*end != ':') return;
        unsigned long long c = std::strtoull(end + 1, &end, 10);
        if (b >= 0 && b < kBuckets) h[size_t(b)] += c;
        s = *end == ',' ? end + 1 : end;
    }
}

// Adds one worker's report to the totals. Returns false without touching them if the text does not
// begin with "W ", as when a worker ended without reporting; the caller counts the successes.
bool mergeLine(Merged& m, const std::string& line) {
    if (line.rfind("W ", 0) != 0) return false;
    const char* p = line.c_str() + 2;
    char* end;
    for (int i = 0; i < 22; ++i) {
        const uint64_t x = std::strtoull(p, &end, 10);
        p = end;
        if (i == 7 || i == 18)
            m.v[i] = std::max(m.v[i], x);  // the maxima of round trip and "player left"
        else
            m.v[i] += x;
    }
    double cpu = std::strtod(p, &end);
    p = end;
    m.cpu += cpu;
    m.cpuMax = std::max(m.cpuMax, cpu);
    uint64_t ws = std::strtoull(p, &end, 10);
    p = end;
    uint64_t we = std::strtoull(p, &end, 10);
    p = end;
    m.ws = std::min(m.ws, ws);
    m.we = std::max(m.we, we);
    while (*p == ' ') ++p;
    addHist(m.other, p);
    while (*p && *p != ' ') ++p;
    while (*p == ' ') ++p;
    addHist(m.all, p);
    return true;
}

// Forks the workers, waits for a "J" from each, sends them all one start time, collects their
// output until the pipes close and prints the merged result. Returns 0 on success, 1 if setting up
// fails and 3 if a worker fails or time runs out.
int orchestrate(const Args& a) {
    struct Kid {
        pid_t pid = -1;
        int up = -1, down = -1;
        std::string buf;
        bool joined = false, eof = false;
    };
    std::vector<Kid> kids(size_t(a.procs));
    for (int i = 0; i < a.procs; i++) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return 1;
        pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            close(up[0]), close(down[1]);
            // A child inherits the parent's ends of the earlier workers' pipes. Left open, they
            // would keep those workers from seeing a hang-up if the parent died.
            for (int k = 0; k < i; k++) close(kids[size_t(k)].up), close(kids[size_t(k)].down);
            // Leaves through _exit so that the child does not return into the parent's code or run
            // its exit handlers.
            _exit(runWorker(a, i, a.procs, up[1], down[0]));
        }
        close(up[1]), close(down[0]);
        kids[size_t(i)] = {pid, up[0], down[1], {}, false, false};
    }
    // Covers all phases with some slack; with the defaults it is 60 + 60 + 3 + 15 + 2 + 30 = 170
    // s.
    const uint64_t deadline =
        monoNs() + uint64_t((a.joinTimeout + 60 + a.warmup + a.seconds + a.drain + 30) * 1e9);
    int joined = 0, eofs = 0;
    bool started = false;
    while (eofs < a.procs) {
        if (monoNs() > deadline) {
            std::fprintf(stderr, "load: overall timeout\n");
            for (Kid& k : kids) kill(k.pid, SIGKILL);
            for (Kid& k : kids) waitpid(k.pid, nullptr, 0);
            return 3;
        }
        std::vector<pollfd> pf;
        std::vector<size_t> who;
        // Closed pipes are left out, so positions in pf no longer match those in kids; who maps
        // them back.
        for (size_t i = 0; i < kids.size(); i++)
            if (!kids[i].eof) pf.push_back({kids[i].up, POLLIN, 0}), who.push_back(i);
        poll(pf.data(), pf.size(), 100);
        for (size_t q = 0; q < pf.size(); q++) {
            // A hang-up is handled like data, because only the read shows whether output is left
            // or the end has been reached.
            if (!(pf[q].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Kid& k = kids[who[q]];
            char tmp[65536];
            ssize_t r = read(k.up, tmp, sizeof tmp);
            if (r <= 0) {
                k.eof = true, eofs++;
                close(k.up);
                // The common start needs all workers, so the loss of one before joining ends the
                // whole run and the others are killed and reaped.
                if (!k.joined) {
                    std::fprintf(stderr, "load: worker %zu exited before joining\n", who[q]);
                    for (Kid& o : kids) kill(o.pid, SIGKILL);
                    for (Kid& o : kids) waitpid(o.pid, nullptr, 0);
                    return 3;
                }
                continue;
            }
            k.buf.append(tmp, size_t(r));
            // The first byte is the join signal. Taking it off leaves the buffer to begin with the
            // "W " that mergeLine expects.
            if (!k.joined && !k.buf.empty() && k.buf[0] == 'J')
                k.joined = true, k.buf.erase(0, 1), joined++;
        }
        if (!started && joined == a.procs) {
            started = true;
            // Set 300 ms ahead so that each worker has read it before the moment comes.
            const uint64_t t0 = monoNs() + 300000000ull;
            for (Kid& k : kids) writeAll(k.down, &t0, sizeof t0);
            std::fprintf(stderr, "load: %d workers joined, start in 300 ms\n", a.procs);
        }
    }
    Merged m;
    int rc = 0, merged = 0;
    for (Kid& k : kids) {
        int st = 0;
        waitpid(k.pid, &st, 0);
        close(k.down);
        // A failed worker changes the exit status, but the figures of the others are still merged
        // and printed; workers_merged shows how many there are.
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) rc = 3;
        merged += mergeLine(m, k.buf);
    }
    const auto& v = m.v;
    // Refused clients and unreturned calls are not part of this sum; they have fields of their
    // own.
    const uint64_t errors = v[8] + v[9] + v[10] + v[11] + v[12] + v[13];
    // The targets come from the ready clients. 200 of them at 60 Hz should send 12,000 calls a
    // second and, as each call goes to both players of the room, receive 24,000. Clients are
    // halved to give rooms.
    std::printf("{\"rooms\":%d,\"clients\":%" PRIu64
                ",\"procs\":%d,\"seconds\":%g,\"rate_hz\":%d,\"sent\":%" PRIu64
                ",\"target_sent\":%.0f,\"received\":%" PRIu64
                ",\"relayed_per_s\":%.0f,\"target_relayed_per_s\":%.0f"
                ",\"rtt_p50_ms\":%.3f,\"rtt_p90_ms\":%.3f,\"rtt_p99_ms\":%.3f,\"rtt_p999_ms\":%.3f,"
                "\"rtt_max_ms\":%.3f,\"all_rtt_p50_ms\":%.3f,\"all_rtt_p99_ms\":%.3f"
                ",\"unreturned\":%" PRIu64 ",\"late_sends\":%" PRIu64 ",\"skipped_slots\":%" PRIu64
                ",\"errors\":%" PRIu64 ",\"err_connect\":%" PRIu64 ",\"err_not_ready\":%" PRIu64
                ",\"err_disconnect\":%" PRIu64 ",\"err_order\":%" PRIu64 ",\"err_foreign\":%" PRIu64
                ",\"refused_rooms\":%.0f,\"ready_rooms\":%.0f"
                ",\"vanished\":%" PRIu64 ",\"partners_told\":%" PRIu64
                ",\"left_max_ms\":%.0f,\"garbage_sent\":%" PRIu64 ",\"notices\":%" PRIu64
                ",\"loadgen_dgrams_out_per_client_s\":%.1f,\"loadgen_cpu_pct\":%.0f,\"loadgen_cpu_"
                "pct_max_proc\":%.0f"
                ",\"window_start_epoch_ms\":%" PRIu64 ",\"window_end_epoch_ms\":%" PRIu64
                ",\"workers_merged\":%d}\n",
                a.rooms, v[0], a.procs, a.seconds, a.rate, v[1], double(v[15]) * a.rate * a.seconds,
                v[2], double(v[2]) / a.seconds, double(v[15]) * a.rate * 2,
                percentile(m.other, 0.5), percentile(m.other, 0.9), percentile(m.other, 0.99),
                percentile(m.other, 0.999), double(v[7]) / 1e6, percentile(m.all, 0.5),
                percentile(m.all, 0.99), v[4], v[5], v[6], errors, v[8], v[9], v[10], v[12], v[13],
                double(v[14]) / 2, double(v[15]) / 2, v[16], v[17], double(v[18]) / 1e6, v[19],
                v[20], v[15] ? double(v[21]) / a.seconds / double(v[15]) : 0.0, m.cpu, m.cpuMax,
                m.ws, m.we, merged);
    std::fflush(stdout);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    a.rooms = std::atoi(argValue(argc, argv, "--rooms", "100"));
    a.procs = std::atoi(argValue(argc, argv, "--procs", "1"));
    a.seconds = std::atof(argValue(argc, argv, "--seconds", "15"));
    a.warmup = std::atof(argValue(argc, argv, "--warmup", "3"));
    a.drain = std::atof(argValue(argc, argv, "--drain", "2"));
    a.rate = std::atoi(argValue(argc, argv, "--rate", "60"));
    // Cuts off one port per pass, up to the next comma, until nothing is left; a comma at the very
    // end adds no port.
    for (std::string list = argValue(argc, argv, "--port", "5056"); !list.empty();) {
        const std::size_t comma = list.find(',');
        a.ports.push_back(std::atoi(list.substr(0, comma).c_str()));
        list = comma == std::string::npos ? "" : list.substr(comma + 1);
    }
    a.host = argValue(argc, argv, "--host", "127.0.0.1");
    const auto key = wire::secure::parseKey(argValue(argc, argv, "--key", ""));
    if (!key) {
        std::fprintf(stderr, "--key: the service's public key (tiltaro-rooms --public-key FILE)\n");
        return 2;
    }
    a.key = *key;
    a.joinTimeout = std::atof(argValue(argc, argv, "--join-timeout", "60"));
    a.vanish = std::atof(argValue(argc, argv, "--vanish", "0"));
    a.vanishAt = std::atof(argValue(argc, argv, "--vanish-at", "5"));
    a.garbage = std::atof(argValue(argc, argv, "--garbage", "0"));
    a.rcvbuf = std::atoi(argValue(argc, argv, "--rcvbuf", "4194304"));
    a.frameGroups = std::atoi(argValue(argc, argv, "--frame-groups", "32"));
    const std::string acks = argValue(argc, argv, "--acks", "poll");
    // An unknown word becomes Poll here, but the check below still turns it away.
    a.acks = acks == "now"     ? Args::Acks::Now
             : acks == "frame" ? Args::Acks::Frame
                               : Args::Acks::Poll;
    const std::string read = argValue(argc, argv, "--read", "frame");
    a.readAtFrames = read == "frame";
    // Later code relies on these limits: the rate and the number of groups are used as divisors,
    // and the rooms are divided among the workers.
    if (a.rooms < 1 || a.procs < 1 || a.rate < 1 || a.seconds <= 0 || a.frameGroups < 1 ||
        (acks != "now" && acks != "poll" && acks != "frame") ||
        (read != "wake" && read != "frame")) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    // Set before the fork so the workers inherit it. Writing to a pipe whose reader has gone then
    // returns an error instead of killing the process.
    signal(SIGPIPE, SIG_IGN);
    return orchestrate(a);
}
