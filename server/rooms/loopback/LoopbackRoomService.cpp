/*
 * Runs the lobby and its relays inside the client's process, with queues in place of sockets. A
 * transport puts packets into the shared LoopbackCore, and pump passes them to the lobby or a
 * relay, carries commands and notices between the two, and delivers the output as events that wait
 * in the transport until it is polled. There is no thread of its own: work happens when a
 * transport flushes, polls or closes, or when pump is called directly. Each transport shares
 * ownership of the core, so the core lasts until the service object and every transport are gone.
 */
#include "server/rooms/loopback/LoopbackRoomService.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/AppContext.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetTransport.h"
#include "server/rooms/core/Lobby.h"
#include "server/rooms/core/LocalDirectory.h"
#include "server/rooms/core/Outbox.h"
#include "server/rooms/core/Relay.h"

namespace tiltaro {

class LoopbackTransport;

namespace {
// Ports only select an endpoint here and no socket is opened: 1 is the lobby, and three relays
// would have 2, 3 and 4.
constexpr std::uint16_t kLobbyPort = 1;
constexpr std::uint16_t kFirstRelayPort = 2;
constexpr const char* kHost = "loopback";
}  // namespace

// Keeps the tickets the relays file; refused ones go back as tiltaro-web's refusal would.
struct LoopbackDesk final : rooms::AccountDesk {
    // Refers to the whole vector of queues, not to one queue, so it may be bound before the
    // relays' queues are added.
    explicit LoopbackDesk(std::vector<std::deque<rooms::RelayCommand>>& commands)
        : commands(commands) {}
    // The answer is queued as a command instead of calling the relay, so it arrives in a later
    // step of pump and not in the middle of the relay's own work.
    void fileTicket(std::size_t relay, rooms::RoomId room, rooms::MatchTicket ticket) override {
        if (refuse) {
            commands[relay].push_back(rooms::TicketNotFiled{room, "refused"});
            return;
        }
        filed.push_back(std::move(ticket));
        commands[relay].push_back(rooms::TicketFiled{room});
    }
    std::vector<std::deque<rooms::RelayCommand>>& commands;
    std::vector<rooms::MatchTicket> filed;
    bool refuse = false;
};

// The lobby, the relays and everything that passes between them. Callbacks made in the constructor
// capture this, so the object must stay at one address.
struct LoopbackCore {
    struct Conn {
        LoopbackTransport* transport = nullptr;
        int endpoint = -1;  // -1: the lobby, else a relay
    };
    struct Packet {
        rooms::ConnId conn;
        std::vector<std::uint8_t> data;
    };

    LoopbackCore(rooms::ServiceRules r, std::size_t relayCount);

    std::uint64_t now() const;
    rooms::ConnId open(LoopbackTransport* t, std::uint16_t port);
    void close(rooms::ConnId id);
    // Copies the packet, since the span belongs to the caller, and leaves it for the next pump.
    void send(rooms::ConnId id, std::span<const std::uint8_t> packet) {
        inbound.push_back({id, std::vector<std::uint8_t>(packet.begin(), packet.end())});
    }
    void pump();
    void deliver(rooms::Outbox& out);

    // Declaration order matters below: the lobby and the relays come after the rules, outboxes,
    // queues and desk they are given, so they are destroyed before them.
    rooms::ServiceRules rules;
    std::function<std::uint64_t()> clock;  // unset: the clients' own clocks
    std::unordered_set<LoopbackTransport*> transports;
    rooms::LogSink log;
    std::unique_ptr<rooms::RelayPool> pool;
    std::unique_ptr<rooms::LocalDirectory> directory;
    rooms::Outbox lobbyOut;
    std::vector<std::unique_ptr<rooms::Outbox>> relayOuts;
    std::vector<std::deque<rooms::RelayCommand>> commands;
    LoopbackDesk desk{commands};
    // The relays receive the public half to check account proofs; accountProof signs with the
    // other half.
    std::pair<rooms::AccountProofs::PublicKey, std::array<std::uint8_t, 64>> webKey =
        rooms::AccountProofs::newSigningKey();
    std::deque<rooms::LobbyNotice> notices;
    std::unique_ptr<rooms::Lobby> lobby;
    std::vector<std::unique_ptr<rooms::Relay>> relays;
    std::unordered_map<rooms::ConnId, Conn> conns;
    std::deque<Packet> inbound;
    // Rises with each connection and is never set back, so a late event for an old connection
    // cannot be taken for one of the current connection.
    rooms::ConnId nextConn = 0;
    // Set while pump runs, so that a nested call returns at once.
    bool pumping = false;
};

// One client's end, with at most one connection at a time. It registers with the core because the
// service's time is read from the clients.
class LoopbackTransport final : public INetTransport {
public:
    LoopbackTransport(std::shared_ptr<LoopbackCore> core, const AppContext* app)
        : app(app), core_(std::move(core)) {
        core_->transports.insert(this);
    }
    ~LoopbackTransport() override {
        // Closing pumps the service, which reads the time, so this client still counts for the
        // clock until that is done. The core keeps plain pointers, hence the removal afterwards.
        dropCurrent();
        core_->transports.erase(this);
    }

    void connect(const std::string& host, std::uint16_t port) override {
        dropCurrent();
        // With two relays, ports 1 to 3 are accepted and 4 is refused. A failure is reported as an
        // event at the next poll, as a failed network connection would be.
        if (host != kHost || port < kLobbyPort || port >= kFirstRelayPort + core_->relays.size()) {
            push(TransportEvent::lost(TransportEvent::Loss::CannotConnect));
            return;
        }
        // Opening does not pump, so nothing can be delivered before current_ holds the id that
        // fromService compares with.
        current_ = core_->open(this, port);
        push(TransportEvent::connected());
    }
    void send(wire::Channel, std::span<const std::uint8_t> packet) override {
        if (current_) core_->send(*current_, packet);
    }
    void flush() override { core_->pump(); }
    void close() override { dropCurrent(); }
    void poll(std::vector<TransportEvent>& events) override {
        core_->pump();
        for (auto& e : pending_) events.push_back(std::move(e));
        pending_.clear();
    }

    // From the service, for the current connection only.
    void fromService(rooms::ConnId conn, TransportEvent e) {
        // An empty current_ differs from every id, so nothing gets through once the connection has
        // been dropped.
        if (current_ != conn) return;
        if (e.kind == TransportEvent::Kind::Lost) current_.reset();
        push(std::move(e));
    }
    // The service sees an ordinary disconnect while the client sees a timeout. Events already
    // waiting are kept, unlike in dropCurrent.
    void cutOff() {
        if (!current_) return;
        core_->close(*current_);
        current_.reset();
        push(TransportEvent::lost(TransportEvent::Loss::Timeout));
    }
    const INetwork* owner = nullptr;
    const AppContext* app = nullptr;

private:
    void push(TransportEvent e) { pending_.push_back(std::move(e)); }
    // Events of the connection being dropped are not reported any more.
    void dropCurrent() {
        if (current_) core_->close(*current_);
        current_.reset();
        // Cleared last, because closing pumps the service and may add events first.
        pending_.clear();
    }

    std::shared_ptr<LoopbackCore> core_;
    std::optional<rooms::ConnId> current_;
    std::vector<TransportEvent> pending_;
};

// The service's time is the furthest any client's frame loop has got, so a test that simulates a
// match in a fraction of a second sees the same limits and timeouts as a real match.
std::uint64_t LoopbackCore::now() const {
    if (clock) return clock();
    double latest = 0;
    // Clients at 3.2 s and 5 s give 5000 ms. Transports without an app do not count, so with no
    // others the time stays 0 unless a clock is set.
    for (const LoopbackTransport* t : transports)
        if (t->app) latest = std::max(latest, t->app->time().unscaledTime);
    return static_cast<std::uint64_t>(latest * 1000.0);
}

LoopbackCore::LoopbackCore(rooms::ServiceRules r, std::size_t relayCount) : rules(std::move(r)) {
    std::vector<rooms::RelayLink> links;
    for (std::size_t i = 0; i < relayCount; ++i) {
        relayOuts.push_back(std::make_unique<rooms::Outbox>());
        commands.emplace_back();
        // Posting to a relay only queues the command; pump hands it over. The index is captured by
        // value because the loop variable goes on changing.
        links.push_back(
            {kHost, static_cast<std::uint16_t>(kFirstRelayPort + i),
             [this, i](rooms::RelayCommand&& c) { commands[i].push_back(std::move(c)); }});
        relays.push_back(std::make_unique<rooms::Relay>(
            i, rules, *relayOuts.back(),
            [this](rooms::LogLevel l, std::string_view s) {
                // The sink is looked up at each message, so one set after construction is used
                // too.
                if (log) log(l, s);
            },
            [this](rooms::LobbyNotice&& n) { notices.push_back(std::move(n)); }));
    }
    // The tickets follow the same away rules as the rooms, with the absence in milliseconds: 10 s
    // becomes 10000.
    rooms::TicketRules tickets;
    tickets.awayCall = rules.awayCall;
    tickets.backCall = rules.backCall;
    tickets.absenceMillis = static_cast<std::uint64_t>(rules.absenceSeconds) * 1000;
    for (std::size_t i = 0; i < relays.size(); ++i) {
        rooms::Relay* relay = relays[i].get();
        relay->setTickets(std::make_unique<rooms::MatchTickets>(
            i, desk, tickets, rooms::AccountProofs(webKey.first),
            [this](rooms::LogLevel l, std::string_view s) {
                if (log) log(l, s);
            },
            [relay](rooms::RoomId room) { relay->tellNotCounted(room); }));
    }
    pool = std::make_unique<rooms::RelayPool>(std::move(links), rules.maxRoomsPerRelay);
    directory = std::make_unique<rooms::LocalDirectory>(rules, *pool);
    lobby = std::make_unique<rooms::Lobby>(rules, *directory, lobbyOut,
                                           [this](rooms::LogLevel l, std::string_view s) {
                                               if (log) log(l, s);
                                           });
}

// The port has been checked by connect; port 2 becomes relay 0. The connection is entered in conns
// before the lobby or relay hears of it.
rooms::ConnId LoopbackCore::open(LoopbackTransport* t, std::uint16_t port) {
    rooms::ConnId id = nextConn++;
    int endpoint = port == kLobbyPort ? -1 : static_cast<int>(port - kFirstRelayPort);
    conns[id] = {t, endpoint};
    if (endpoint < 0)
        lobby->connected(id, now());
    else
        relays[static_cast<std::size_t>(endpoint)]->connected(id, now());
    return id;
}

void LoopbackCore::close(rooms::ConnId id) {
    pump();  // what the connection sent before it closed arrives first
    // Looked up only after the pump, which may itself have closed the connection.
    auto it = conns.find(id);
    if (it == conns.end()) return;
    int endpoint = it->second.endpoint;
    // Removed before the service is told, so anything it still queues for this connection has no
    // receiver; discard then clears what was waiting. The last pump lets the others hear of the
    // departure.
    conns.erase(it);
    if (endpoint < 0) {
        lobby->disconnected(id);
        lobbyOut.discard(id);
    } else {
        relays[static_cast<std::size_t>(endpoint)]->disconnected(id);
        relayOuts[static_cast<std::size_t>(endpoint)]->discard(id);
    }
    pump();
}

// Output for a connection that has gone is dropped. The rest only becomes pending events, so no
// client code runs during the drain.
void LoopbackCore::deliver(rooms::Outbox& out) {
    std::vector<rooms::ConnId> closing;
    out.drain([&](rooms::ConnId conn, std::span<const std::uint8_t> reliable,
                  std::span<const std::uint8_t> streams, bool closeAfter) {
        auto it = conns.find(conn);
        if (it == conns.end()) return;
        LoopbackTransport* t = it->second.transport;
        if (!reliable.empty())
            t->fromService(conn, TransportEvent::received(
                                     wire::Channel::Reliable,
                                     std::vector<std::uint8_t>(reliable.begin(), reliable.end())));
        if (!streams.empty())
            t->fromService(conn, TransportEvent::received(
                                     wire::Channel::Streams,
                                     std::vector<std::uint8_t>(streams.begin(), streams.end())));
        if (closeAfter) closing.push_back(conn);
    });
    // Closing a connection may queue messages for others, so it waits until the drain is over.
    for (rooms::ConnId conn : closing) {
        auto it = conns.find(conn);
        if (it == conns.end()) continue;
        LoopbackTransport* t = it->second.transport;
        int endpoint = it->second.endpoint;
        conns.erase(it);
        if (endpoint < 0)
            lobby->disconnected(conn);
        else
            relays[static_cast<std::size_t>(endpoint)]->disconnected(conn);
        // Comes after the data delivered above, so the client reads the service's last messages
        // before it learns that the connection is closed.
        t->fromService(conn, TransportEvent::lost(TransportEvent::Loss::ClosedByPeer));
    }
}

void LoopbackCore::pump() {
    // close pumps too, so it can be reached while a pump is under way; the outer loop then picks
    // up whatever was queued.
    if (pumping) return;
    pumping = true;
    // Each step may create work for another, so rounds repeat until one moves nothing. The limit
    // of 64 ends an exchange that keeps feeding itself; what is left waits for the next pump.
    for (int round = 0; round < 64; ++round) {
        bool busy = false;
        while (!inbound.empty()) {
            Packet p = std::move(inbound.front());
            inbound.pop_front();
            busy = true;
            auto it = conns.find(p.conn);
            if (it == conns.end()) continue;
            if (it->second.endpoint < 0)
                lobby->received(p.conn, p.data, now());
            else
                relays[static_cast<std::size_t>(it->second.endpoint)]->received(p.conn, p.data,
                                                                                now());
        }
        // Runs before the lobby's output is delivered, so a command posted while handling a
        // client's packet reaches the relay before that client gets its answer.
        for (std::size_t i = 0; i < relays.size(); ++i)
            while (!commands[i].empty()) {
                auto c = std::move(commands[i].front());
                commands[i].pop_front();
                relays[i]->command(std::move(c), now());
                busy = true;
            }
        // A tick alone does not count as work, or the loop would always run all its rounds; the
        // notices, commands and output it causes do.
        for (auto& r : relays) r->tick(now());
        while (!notices.empty()) {
            auto n = std::move(notices.front());
            notices.pop_front();
            lobby->notice(std::move(n));
            busy = true;
        }
        lobby->tick(now());
        if (!lobbyOut.empty()) busy = true, deliver(lobbyOut);
        for (auto& out : relayOuts)
            if (!out->empty()) busy = true, deliver(*out);
        if (!busy) break;
    }
    pumping = false;
}

// Asking for no relays gives one, since rooms need a relay to live on.
LoopbackRoomService::LoopbackRoomService(rooms::ServiceRules rules, std::size_t relays)
    : core_(std::make_shared<LoopbackCore>(std::move(rules), relays == 0 ? 1 : relays)) {}

LoopbackRoomService::~LoopbackRoomService() = default;

std::unique_ptr<INetwork> LoopbackRoomService::createNetwork(AppContext& app,
                                                             const std::string& appId) {
    auto transport = std::make_unique<LoopbackTransport>(core_, &app);
    // The transport moves into the client, so a plain pointer is kept to record the owner, by
    // which cutOff finds it later. An empty appId takes the first one in the rules, which must
    // then list at least one.
    LoopbackTransport* t = transport.get();
    NetSettings settings;
    settings.address = std::string(kHost) + ":" + std::to_string(kLobbyPort);
    settings.appId = appId.empty() ? core_->rules.appIds.front() : appId;
    auto client = std::make_unique<NetClient>(app, settings, std::move(transport));
    t->owner = client.get();
    return client;
}

// Without an app this transport does not move the service's time, and without an owner cutOff
// cannot find it.
std::unique_ptr<INetTransport> LoopbackRoomService::createTransport() {
    return std::make_unique<LoopbackTransport>(core_, nullptr);
}

void LoopbackRoomService::cutOff(const INetwork& network) {
    LoopbackTransport* target = nullptr;
    for (auto& [id, conn] : core_->conns)
        if (conn.transport->owner == &network) target = conn.transport;
    // Done after the loop because cutting off erases from conns. A network with no open connection
    // is left alone.
    if (target) target->cutOff();
}

// An empty function brings back the time taken from the clients.
void LoopbackRoomService::setClock(std::function<std::uint64_t()> millis) {
    core_->clock = std::move(millis);
}
void LoopbackRoomService::setLog(rooms::LogSink sink) { core_->log = std::move(sink); }
void LoopbackRoomService::pump() { core_->pump(); }
std::size_t LoopbackRoomService::roomCount() const { return core_->directory->roomCount(); }
// Counts lobby and relay connections together.
std::size_t LoopbackRoomService::connectionCount() const { return core_->conns.size(); }

// Refers to the live list, which grows as tickets are filed; refused ones are not in it.
const std::vector<rooms::MatchTicket>& LoopbackRoomService::filedTickets() const {
    return core_->desk.filed;
}
void LoopbackRoomService::refuseTickets(bool refuse) { core_->desk.refuse = refuse; }
std::string LoopbackRoomService::accountProof(const std::string& playerId) const {
    // The time comes from unixSeconds(), not from the service's now(), so a simulated clock does
    // not affect it.
    return rooms::AccountProofs::issue(core_->webKey.second, playerId, rooms::unixSeconds() + 300);
}

}  // namespace tiltaro
