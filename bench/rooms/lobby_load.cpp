// Load generator for the lobby: players arrive at a steady rate and each does what a guest's
// matchmaking does.
//
//   lobby_load --ports P1[,P2...] --key SERVICE_KEY --rate R [--seconds 10] [--warmup 2] [--procs 4] [--hold 0.5]
//
// Player k arrives at k / R seconds after the start and connects to the lobby on port
// P[k % ports]; once welcomed it asks for a random guest room ("C0 = 0 AND C1 = 0", two
// players, lobby "Globby") and, when none is found, creates one; it follows the hand-over to
// the relay (on whichever node holds the room), enters, stays --hold seconds once it has an
// opponent (a player alone waits up to 3 s, as the game's bot fallback would) and leaves. A
// join is timed from the request to "joined" (Joined from the relay), so with several nodes it
// includes the move to another node; the lobby's share (request to the hand-over) is timed too.
// Players arriving in [start+warmup, start+warmup+seconds) count; each that does not make it into
// a room is an error, except one whose room closed while it was on its way (room_gone). One JSON
// line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <enet/enet.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "protocol/wire/Bundle.h"
#include "SealedPeer.h"
#include "protocol/wire/MessageCodec.h"

namespace {

using namespace tiltaro;

// CLOCK_MONOTONIC is one clock for the whole machine, so the start time taken in the parent means
// the same instant in each forked worker.
std::uint64_t monoNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000ull + std::uint64_t(ts.tv_nsec);
}

struct Args {
    std::vector<int> ports;
    double rate = 500, seconds = 10, warmup = 2, hold = 0.5;
    int procs = 4;
    wire::secure::Key key{};  // the service's public key
};

// 10 us buckets up to 500 ms, then one for everything slower.
constexpr int kBuckets = 50001;
// Truncates to a 10 us step: 1,234,567 ns gives 123, which covers 1.23 to 1.24 ms. From 500 ms up
// the value is clamped to the last index, 50000, so it stays inside the histograms.
int bucketOf(std::uint64_t ns) { return int(std::min<std::uint64_t>(ns / 10000, kBuckets - 1)); }
// Walks the buckets until the running count reaches the wanted rank and returns that bucket's
// upper edge in ms, so index 123 is reported as 1.24. An empty histogram gives -1, which reaches
// the JSON as it is.
double percentile(const std::vector<std::uint64_t>& h, double p) {
    std::uint64_t total = 0;
    for (auto n : h) total += n;
    if (!total) return -1;
    // Rounding up keeps the rank at 1 or more for p above 0. With 5 samples and p 0.5 it is 3, the
    // median; a rank of 0 would match bucket 0 even when that is empty.
    const auto want = std::uint64_t(std::ceil(double(total) * p));
    std::uint64_t acc = 0;
    for (int b = 0; b < kBuckets; ++b)
        if ((acc += h[std::size_t(b)]) >= want) return (b + 1) / 100.0;
    return -1;
}

// The usual path runs from left to right, with Creating passed over when the search finds a room.
// In ends when leaveAt comes; Done marks a failed player, which the sweep at the end of each loop
// pass removes.
enum class State { Lobby, Hello, Searching, Creating, ToRelay, Entering, In, Done };

// ENet peers keep a raw pointer to their Player in their data field, so a Player must not move in
// memory and must be unhooked from its live peers before it is freed.
struct Player {
    State state = State::Lobby;
    ENetPeer* lobby = nullptr;
    ENetPeer* relay = nullptr;
    wire::Ticket ticket{};
    bench::SealedPeer link;  // to the lobby, then to the relay
    // The 5 s limit runs from arrived. asked is set once, at the welcome, and is not reset when a
    // search turns into a create, so a join time covers both requests.
    std::uint64_t arrived = 0, asked = 0, leaveAt = 0;
    // Set when the arrival falls in the window. Some paths clear it before calling fail, so that a
    // player already put under another heading is not also counted as an error.
    bool counted = false;
};

// Holds plain integers and fixed arrays because a worker sends it to the parent as raw bytes; a
// pointer or container in here would not survive the trip. The two histograms alone take 800,016
// bytes, hence the heap allocations in main.
struct Totals {
    std::uint64_t joins = 0, created = 0, errors = 0, unfinished = 0, arrived = 0, roomGone = 0,
                  droppedAfterJoin = 0;
    std::uint64_t histJoin[kBuckets] = {}, histLobby[kBuckets] = {};
};

// The offset returned by beginMessage has to be handed to endMessage once the body is encoded.
// link.begin must have run for the connection in use, which the connect event sees to before its
// first send.
void send(Player& p, ENetPeer* peer, const wire::ClientMessage& m) {
    std::vector<std::uint8_t> bundle;
    std::size_t start = wire::beginMessage(bundle);
    wire::encode(m, bundle);
    wire::endMessage(bundle, start);
    p.link.send(peer, true, bundle);
}

// Runs one process's share of the players in a single thread over one ENet host. A pass starts the
// arrivals that are due, handles the queued events, removes finished players and then waits up to
// 1 ms.
void runWorker(const Args& a, int idx, std::uint64_t t0, Totals& t) {
    if (enet_initialize() != 0) std::exit(1);
    const double perWorker = a.rate / a.procs;
    // Allows for the players present at once, doubled because a closing lobby connection can still
    // hold its slot while the relay connection opens. At 125 arrivals per second and a hold of 0.5
    // s that is 125 * 1.5 * 2 + 64 = 439. ENet refuses to create a host with more than 4095 peers.
    const std::size_t peers =
        std::min<std::size_t>(4095, std::size_t(perWorker * (a.hold + 1.0) * 2) + 64);
    ENetHost* host = enet_host_create(nullptr, peers, 2, 0, 0);
    if (!host) std::exit(1);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
    // With the defaults the window runs from 2 s to 12 s after t0, and arrivals stop when it
    // closes.
    const std::uint64_t winStart = t0 + std::uint64_t(a.warmup * 1e9);
    const std::uint64_t winEnd = winStart + std::uint64_t(a.seconds * 1e9);
    const std::uint64_t stopArrivals = winEnd;
    // Runs on past the last arrival for longer than the 5 s limit, so late arrivals can still get
    // in or be given up: 12 + 0.5 + 6 = 18.5 s after t0 with the defaults.
    const std::uint64_t end = winEnd + std::uint64_t((a.hold + 6) * 1e9);
    // The gap is that of the whole run, not of this worker. At 500 per second it is 2 ms, and
    // worker 1 of 4 takes arrivals 1, 5 and 9, due at 2, 10 and 18 ms.
    const std::uint64_t gap = std::uint64_t(1e9 / a.rate);
    // Carries the same C0 and C1 values the search filters on, so that a later player's search can
    // match a room created here.
    const wire::RoomOptions guestRoom{2, true, true, {{"C0", 0}, {"C1", 0}}, {"C0", "C1"}};

    std::vector<std::unique_ptr<Player>> players;
    std::uint64_t next = std::uint64_t(idx);  // this worker's arrivals: idx, idx + procs, ...
    // Resetting a peer frees its slot at once and raises no disconnect event, so the failure does
    // not come back through the event loop. The Player itself stays allocated until the sweep, as
    // callers still hold a reference to it.
    auto fail = [&](Player& p) {
        if (p.counted) ++t.errors;
        if (p.lobby) enet_peer_reset(p.lobby), p.lobby = nullptr;
        if (p.relay) enet_peer_reset(p.relay), p.relay = nullptr;
        p.state = State::Done;
    };
    // Advances a player by one server message. The branches that move a player forward check its
    // state first, so a message that comes late or out of turn does not restart a step.
    auto onMessage = [&](Player& p, wire::ServerMessage&& m, std::uint64_t now) {
        if (std::holds_alternative<wire::Welcome>(m) && p.state == State::Hello) {
            p.state = State::Searching;
            p.asked = now;
            send(p, p.lobby, wire::JoinRandom{"Globby", "C0 = 0 AND C1 = 0", 2});
        } else if (auto* f = std::get_if<wire::OpFailed>(&m)) {
            // Finding no room is a normal answer to the search. The player goes on to create one,
            // and its join time keeps running.
            if (p.state == State::Searching &&
                f->code == std::int16_t(wire::ReturnCode::NoMatchFound)) {
                p.state = State::Creating;
                if (p.counted) ++t.created;
                send(p, p.lobby, wire::CreateRoom{"", "Globby", guestRoom});
            } else if (f->code == std::int16_t(wire::ReturnCode::RoomNotFound) &&
                       p.state == State::Entering) {
                // The room's lone player left (its 3 s were up) while this one was on its way.
                if (p.counted) ++t.roomGone;
                // Cleared first so that fail does not add this player to the errors as well.
                p.counted = false;
                fail(p);
            } else {
                if (p.counted) std::fprintf(stderr, "refused %d %s\n", f->code, f->message.c_str());
                fail(p);
            }
        } else if (auto* go = std::get_if<wire::GoToRoom>(&m)) {
            if (p.state != State::Searching && p.state != State::Creating) return;
            if (p.counted) ++t.histLobby[bucketOf(now - p.asked)];
            ENetAddress address;
            enet_address_set_host_ip(&address, go->host.c_str());
            address.port = go->port;
            p.ticket = go->ticket;
            enet_peer_disconnect(p.lobby, 0);
            // The lobby's disconnect event comes later, when this player may already have been
            // freed. With data null the event loop ignores that peer.
            p.lobby->data = nullptr;
            p.lobby = nullptr;
            p.relay = enet_host_connect(host, &address, 2, 0);
            if (!p.relay) return fail(p);
            p.relay->data = &p;
            p.state = State::ToRelay;
        } else if (auto* j = std::get_if<wire::Joined>(&m); j && p.state == State::Entering) {
            p.state = State::In;
            // A second player finds two names in the list and leaves after the hold. The first
            // finds only itself and gets 3 s, which an opponent's entry then replaces with the
            // hold counted from that moment.
            p.leaveAt = now + std::uint64_t((j->players.size() >= 2 ? a.hold : 3.0) * 1e9);
            if (p.counted) {
                ++t.joins;
                ++t.histJoin[bucketOf(now - p.asked)];
            }
        } else if (std::holds_alternative<wire::PlayerEntered>(m) && p.state == State::In) {
            p.leaveAt = now + std::uint64_t(a.hold * 1e9);
        }
    };

    ENetEvent ev;
    while (true) {
        std::uint64_t now = monoNs();
        if (now >= end) break;
        // Starts each arrival that has come due, so after a slow pass the missed ones go out
        // together and the rate is kept up whatever the server's speed.
        while (now < stopArrivals) {
            const std::uint64_t due = t0 + next * gap;
            if (due > now) break;
            const std::uint64_t k = next;
            next += std::uint64_t(a.procs);
            ENetAddress address;
            enet_address_set_host_ip(&address, "127.0.0.1");
            // Ports are dealt by the global arrival number. With 2 ports and 4 workers, worker 1
            // has only odd numbers and so stays on the second port, while the run as a whole is
            // split evenly.
            address.port = std::uint16_t(a.ports[k % a.ports.size()]);
            auto p = std::make_unique<Player>();
            p->arrived = now;
            // Judged by the time the player really started, not by when it was due.
            p->counted = now >= winStart && now < winEnd;
            t.arrived += p->counted;
            p->lobby = enet_host_connect(host, &address, 2, 0);
            // ENet returns null when no peer slot is free. The player still counts as arrived, and
            // as an error, and is freed here without entering the list.
            if (!p->lobby) {
                t.errors += p->counted;
                continue;
            }
            p->lobby->data = p.get();
            players.push_back(std::move(p));
        }
        // The service call does the socket work and returns one event; enet_host_check_events
        // below then hands out the events already queued without touching the socket.
        int r = enet_host_service(host, &ev, 0);
        while (r > 0) {
            auto* p = static_cast<Player*>(ev.peer->data);
            now = monoNs();
            if (ev.type == ENET_EVENT_TYPE_CONNECT && p) {
                if (ev.peer == p->lobby && p->state == State::Lobby) {
                    p->state = State::Hello;
                    // The link starts afresh for each connection, so this comes before the first
                    // message to the lobby and again before the first to the relay.
                    p->link.begin(a.key);
                    send(*p, p->lobby,
                         wire::Hello{wire::kProtocolVersion, "tiltaro-local", "bench"});
                } else if (ev.peer == p->relay && p->state == State::ToRelay) {
                    p->state = State::Entering;
                    p->link.begin(a.key);
                    send(*p, p->relay, wire::EnterRoom{p->ticket, "bench", {}});
                }
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                if (p && (ev.peer == p->lobby || ev.peer == p->relay)) {
                    bool trusted = true;
                    auto packet = p->link.open(
                        ev.peer,
                        std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength),
                        trusted);
                    if (packet)
                        wire::forEachMessage(*packet, [&](std::span<const std::uint8_t> b) {
                            if (auto d = wire::decodeServerMessage(b))
                                onMessage(*p, std::move(*d.value), now);
                        });
                    if (!trusted) fail(*p);
                }
                // A received packet belongs to the receiver, so it is destroyed even when no
                // player wants it.
                enet_packet_destroy(ev.packet);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT && p) {
                ev.peer->data = nullptr;
                if (ev.peer == p->lobby) p->lobby = nullptr;
                if (ev.peer == p->relay) p->relay = nullptr;
                // A player dropped after its join stays in the list until leaveAt and is counted
                // apart from the errors, as its join has already been timed.
                if (p->state == State::In && p->counted) ++t.droppedAfterJoin;
                if (p->state != State::In && p->state != State::Done) fail(*p);
            }
            r = enet_host_check_events(host, &ev);
        }
        now = monoNs();
        // Leave after the hold; give up on a player stuck for 5 s.
        std::erase_if(players, [&](std::unique_ptr<Player>& p) {
            if (p->state == State::In && now >= p->leaveAt) {
                if (p->relay) {  // not when the relay has dropped it meanwhile
                    // The player is freed on return, before ENet reports the end of this
                    // connection, so the peer must not keep pointing at it.
                    p->relay->data = nullptr;
                    enet_peer_disconnect(p->relay, 0);
                }
                return true;
            }
            if (p->state != State::In && p->state != State::Done &&
                now - p->arrived > 5000000000ull) {
                // A counted player that runs out of time goes under unfinished; clearing the flag
                // keeps fail from counting it as an error too.
                if (p->counted) ++t.unfinished;
                p->counted = false;
                if (p->lobby) p->lobby->data = nullptr;
                if (p->relay) p->relay->data = nullptr;
                fail(*p);
            }
            return p->state == State::Done;
        });
        pollfd pfd{host->socket, POLLIN, 0};
        // Wakes at once for a datagram and otherwise after 1 ms, which keeps arrivals close to
        // their due times and lets ENet do its resends.
        poll(&pfd, 1, 1);
    }
    for (auto& p : players)
        if (p->counted && p->state != State::In) ++t.unfinished;
    enet_host_destroy(host);
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    bool keyGiven = false;
    // Takes the arguments in pairs. Unknown names are skipped with their value, and a last name
    // without a value is not read.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--ports") {
            // For "7001,7002" the offset goes 0, 5 and then 10, which is past the length of 9 and
            // ends the loop.
            for (std::size_t at = 0; at <= v.size();) {
                std::size_t comma = v.find(',', at);
                if (comma == std::string::npos) comma = v.size();
                a.ports.push_back(std::atoi(v.substr(at, comma - at).c_str()));
                at = comma + 1;
            }
        } else if (k == "--rate")
            a.rate = std::atof(v.c_str());
        else if (k == "--seconds")
            a.seconds = std::atof(v.c_str());
        else if (k == "--warmup")
            a.warmup = std::atof(v.c_str());
        else if (k == "--hold")
            a.hold = std::atof(v.c_str());
        else if (k == "--procs")
            a.procs = std::max(1, std::atoi(v.c_str()));
        else if (k == "--key")
            if (auto key = wire::secure::parseKey(v)) a.key = *key, keyGiven = true;
    }
    if (a.ports.empty() || a.rate <= 0 || !keyGiven) {
        std::fprintf(stderr,
                     "usage: lobby_load --ports P1[,P2] --key SERVICE_KEY --rate R [--seconds S] "
                     "[--warmup W] [--procs N] [--hold H]\n");
        return 2;
    }
    // The start lies 300 ms ahead so that the workers can be forked and open their hosts before
    // the first arrival is due.
    const std::uint64_t t0 = monoNs() + 300000000ull;
    std::vector<int> fds;
    std::vector<pid_t> pids;
    for (int i = 0; i < a.procs; ++i) {
        int fd[2];
        if (pipe(fd) != 0) return 1;
        pid_t pid = fork();
        if (pid == 0) {
            close(fd[0]);
            auto t = std::make_unique<Totals>();
            runWorker(a, i, t0, *t);
            const char* p = reinterpret_cast<const char*>(t.get());
            // The totals are larger than a pipe usually holds, so a write may take only part of
            // them or block until the parent reads.
            for (std::size_t left = sizeof(Totals); left > 0;) {
                ssize_t w = write(fd[1], p, left);
                if (w <= 0) _exit(1);
                p += w, left -= std::size_t(w);
            }
            _exit(0);
        }
        // With the parent's copy of the write end closed, the read below sees end of file if the
        // worker exits early.
        close(fd[1]);
        fds.push_back(fd[0]);
        pids.push_back(pid);
    }
    auto sum = std::make_unique<Totals>();
    for (int fd : fds) {
        auto t = std::make_unique<Totals>();
        char* p = reinterpret_cast<char*>(t.get());
        std::size_t got = 0;
        while (got < sizeof(Totals)) {
            ssize_t n = read(fd, p + got, sizeof(Totals) - got);
            if (n <= 0) break;
            got += std::size_t(n);
        }
        // Adds a worker's figures only when its whole struct has come through; a partial one would
        // mix real counts with zeros.
        if (got == sizeof(Totals)) {
            sum->joins += t->joins, sum->created += t->created, sum->errors += t->errors,
                sum->unfinished += t->unfinished, sum->roomGone += t->roomGone,
                sum->droppedAfterJoin += t->droppedAfterJoin;
            sum->arrived += t->arrived;
            for (int b = 0; b < kBuckets; ++b)
                sum->histJoin[b] += t->histJoin[b], sum->histLobby[b] += t->histLobby[b];
        }
        close(fd);
    }
    // Waiting comes after the reading, because a worker blocked on a full pipe could not exit.
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    std::vector<std::uint64_t> join(sum->histJoin, sum->histJoin + kBuckets),
        lobby(sum->histLobby, sum->histLobby + kBuckets);
    // joins_per_s divides by the window length, though a player that arrived inside the window may
    // have joined shortly after its end.
    std::printf(
        "{\"target_per_s\":%.0f,\"arrived\":%llu,\"joins\":%llu,\"joins_per_s\":%.0f,"
        "\"p50_ms\":%.2f,\"p99_ms\":%.2f,\"lobby_p99_ms\":%.2f,\"created\":%llu,"
        "\"errors\":%llu,\"unfinished\":%llu,\"room_gone\":%llu,\"dropped_after_join\":%llu}\n",
        a.rate, static_cast<unsigned long long>(sum->arrived),
        static_cast<unsigned long long>(sum->joins), double(sum->joins) / a.seconds,
        percentile(join, 0.5), percentile(join, 0.99), percentile(lobby, 0.99),
        static_cast<unsigned long long>(sum->created), static_cast<unsigned long long>(sum->errors),
        static_cast<unsigned long long>(sum->unfinished),
        static_cast<unsigned long long>(sum->roomGone),
        static_cast<unsigned long long>(sum->droppedAfterJoin));
    return 0;
}
