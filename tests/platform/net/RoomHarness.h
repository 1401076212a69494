// Phones in one test process talking through a room service: the in-process loopback service,
// or (in the room service's own tests) a real tiltaro-rooms on a loopback port. A World steps
// every phone's frame loop until something has happened; RawClient speaks the wire messages
// itself, to try what a modified game could send.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"
#include "server/rooms/loopback/LoopbackRoomService.h"

namespace tiltaro::testing {

// What one phone hears from its network, one line per callback.
class EventLog : public INetworkCallbacks {
public:
    // Only ever grows here. A line stays found once it has been heard, so waiting for something to
    // happen a second time needs count() and not has().
    std::vector<std::string> lines;

    // Matches the whole line, number included: "entered 2" does not match "entered 21".
    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // The complete log on one line, each entry followed by "; ", in order of arrival.
    std::string text() const {
        std::string s;
        for (const auto& l : lines) s += l + "; ";
        return s;
    }

    void onConnectedToMaster() override { lines.push_back("connected"); }
    void onCreatedRoom() override { lines.push_back("created"); }
    void onJoinedRoom() override { lines.push_back("joined"); }
    // Only the code goes into the line; the service's message text is dropped, so tests do not
    // depend on its wording. The other failure callbacks and the notice do the same.
    void onCreateRoomFailed(int code, const std::string&) override {
        lines.push_back("createFailed " + std::to_string(code));
    }
    void onJoinRoomFailed(int code, const std::string&) override {
        lines.push_back("joinFailed " + std::to_string(code));
    }
    void onJoinRandomFailed(int code, const std::string&) override {
        lines.push_back("randomFailed " + std::to_string(code));
    }
    void onLeftRoom() override { lines.push_back("left"); }
    // The number is the one the player has in the room, so the second to arrive in a fresh room is
    // logged as "entered 2".
    void onPlayerEnteredRoom(const NetPlayer& p) override {
        lines.push_back("entered " + std::to_string(p.number));
    }
    void onPlayerLeftRoom(const NetPlayer& p) override {
        lines.push_back("playerLeft " + std::to_string(p.number));
    }
    void onMasterClientSwitched(const NetPlayer& p) override {
        lines.push_back("master " + std::to_string(p.number));
    }
    void onRoomPropertiesUpdate(const NetProperties&) override { lines.push_back("roomChanged"); }
    void onPlayerPropertiesUpdate(const NetPlayer& p, const NetProperties&) override {
        lines.push_back("playerChanged " + std::to_string(p.number));
    }
    void onDisconnected(DisconnectCause cause) override {
        lines.push_back(std::string("disconnected ") + toString(cause));
    }
    void onServiceNotice(int code, const std::string&) override {
        lines.push_back("notice " + std::to_string(code));
    }
    void onPlayerConnectionChanged(const NetPlayer& p, bool interrupted,
                                   const std::string&) override {
        // One callback covers both directions: "interrupted 2" when player 2 falls silent, "heard
        // again 2" on return.
        lines.push_back((interrupted ? "interrupted " : "heard again ") + std::to_string(p.number));
    }
};

// Turns a return code into the plain number that the failure lines contain, for building the
// expected text.
inline int code(wire::ReturnCode c) { return static_cast<int>(c); }

// Everything one player's device needs. The network is given a reference to `events`, and the RPC
// handlers capture the phone itself, so a Phone must stay at one address. Declared last of these
// three, the subscription is destroyed before the log it reports to and before the app.
struct Phone {
    AppContext app;
    EventLog events;
    NetSubscription subscription;

    INetwork& net() { return app.network(); }
    // A scene object with a network id that records every call it gets as "Method(args) from N".
    NetworkView& sceneView(std::uint32_t id, const std::vector<std::string>& methods,
                           const std::string& name = "object") {
        GameObject& o = app.createObject(name);
        auto& v = o.addComponent<NetworkView>();
        // The id is set before the pending work is flushed, so the view already carries it when
        // the new component is processed.
        v.setSceneViewId(id);
        app.flushPending();
        for (const auto& m : methods)
            v.onRpc(m, [this, m](const NetArgs& args, const RpcInfo& info) {
                calls.push_back(describe(m, args, info));
            });
        return v;
    }
    // Calls received by all views made through sceneView(), in one common order. The view's name
    // is not part of a line.
    std::vector<std::string> calls;

    // Integers and strings appear by value, anything else by the name of its type. Move with the
    // arguments 3, "up" and a value of another type, sent by player 2, reads "Move(3,up,<type
    // name>) from 2".
    static std::string describe(const std::string& m, const NetArgs& args, const RpcInfo& info) {
        std::string s = m + "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) s += ",";
            if (auto* n = std::get_if<std::int32_t>(&args[i]))
                s += std::to_string(*n);
            else if (auto* t = std::get_if<std::string>(&args[i]))
                s += *t;
            else
                s += typeName(args[i]);
        }
        return s + ") from " + std::to_string(info.senderNumber);
    }
};

// What a World needs from a room service, so the same scenarios can run against the in-process one
// and a real one.
class Backend {
public:
    virtual ~Backend() = default;
    // `appId` may be empty, which is what World::phone() passes unless told otherwise.
    virtual std::unique_ptr<INetwork> network(AppContext& app, const std::string& appId) = 0;
    virtual std::unique_ptr<INetTransport> transport() = 0;
    virtual std::string lobbyHost() const = 0;
    virtual std::uint16_t lobbyPort() const = 0;
    // The phone's connection breaks without a word.
    virtual void vanish(Phone& phone) = 0;
    // Steps wait for the wall clock (a real service on sockets).
    virtual bool realTime() const = 0;
    // Empty unless a backend has a log to offer.
    virtual std::string serviceLog() const { return {}; }
};

class LoopbackBackend : public Backend {
public:
    // The rules can be replaced for a test that needs other limits; by default the service's own
    // apply.
    explicit LoopbackBackend(rooms::ServiceRules rules = {}) : service(std::move(rules)) {}
    std::unique_ptr<INetwork> network(AppContext& app, const std::string& appId) override {
        return service.createNetwork(app, appId);
    }
    std::unique_ptr<INetTransport> transport() override { return service.createTransport(); }
    // The loopback transport opens no socket. Host and port are given because a raw client
    // connects through the same calls on each backend.
    std::string lobbyHost() const override { return "loopback"; }
    std::uint16_t lobbyPort() const override { return 1; }
    void vanish(Phone& phone) override { service.cutOff(phone.net()); }
    // Time advances only with the frames, so World counts steps instead of watching the clock and
    // never sleeps.
    bool realTime() const override { return false; }
    // Public so that a test can reach the service itself.
    LoopbackRoomService service;
};

// A client that speaks the wire messages directly.
class RawClient {
public:
    explicit RawClient(std::unique_ptr<INetTransport> t) : transport_(std::move(t)) {}

    // Resets the connection flags but keeps `received`, so messages from an earlier connection can
    // still be found after moving from the lobby to a room.
    void connect(const std::string& host, std::uint16_t port) {
        connected = false;
        lost = false;
        transport_->connect(host, port);
    }
    void send(const wire::ClientMessage& m, wire::Channel channel = wire::Channel::Reliable) {
        std::vector<std::uint8_t> bundle;
        // A message is framed in place: beginMessage() notes where it starts, encode() appends the
        // body, and endMessage() completes the frame from that start. The three have to stay in
        // this order.
        std::size_t start = wire::beginMessage(bundle);
        wire::encode(m, bundle);
        wire::endMessage(bundle, start);
        sendPacket(bundle, channel);
    }
    // Sends the bytes exactly as given, without framing or checking, so a test can also send a
    // malformed packet. The flush puts it on its way without waiting for a poll.
    void sendPacket(const std::vector<std::uint8_t>& packet,
                    wire::Channel channel = wire::Channel::Reliable) {
        transport_->send(channel, packet);
        transport_->flush();
    }
    void poll() {
        std::vector<TransportEvent> events;
        transport_->poll(events);
        for (auto& e : events) {
            if (e.kind == TransportEvent::Kind::Connected) connected = true;
            // `connected` is not cleared here: after a loss both flags are true until the next
            // connect().
            if (e.kind == TransportEvent::Kind::Lost) lost = true;
            if (e.kind != TransportEvent::Kind::Received) continue;
            // One packet can hold several messages. Each is decoded separately, and one that does
            // not decode is left out of `received`.
            wire::forEachMessage(e.data, [&](std::span<const std::uint8_t> b) {
                if (auto d = wire::decodeServerMessage(b)) received.push_back(std::move(*d.value));
            });
        }
    }
    // Searches from the newest backwards and returns null when there is none. The pointer leads
    // into `received`, and a later poll() may move its contents, so copy what is needed before
    // stepping on.
    template <class M>
    const M* last() const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (auto* m = std::get_if<M>(&*it)) return m;
        return nullptr;
    }
    // Counts over the client's whole life, across reconnects.
    template <class M>
    int count() const {
        int n = 0;
        for (const auto& m : received) n += std::holds_alternative<M>(m);
        return n;
    }

    std::vector<wire::ServerMessage> received;
    bool connected = false;
    bool lost = false;

private:
    std::unique_ptr<INetTransport> transport_;
};

// Raw clients stepped together on the wall clock (against a real service).
struct Crowd {
    // Held by pointer, so the references handed out by add() stay valid as the crowd grows.
    std::vector<std::unique_ptr<RawClient>> clients;

    RawClient& add(std::unique_ptr<INetTransport> transport) {
        clients.push_back(std::make_unique<RawClient>(std::move(transport)));
        return *clients.back();
    }
    void step() {
        for (auto& c : clients) c->poll();
    }
    // The condition is tested before the deadline, so one that already holds succeeds even with
    // zero seconds. The short sleep in each round leaves time for the service to answer.
    bool until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

class World {
public:
    // Keeps a reference only, so the backend has to outlive the World.
    explicit World(Backend& backend) : backend_(backend) {}

    // Returns a phone that is set up but not connected. The network goes in first, because the
    // version and the subscription are applied to it, and subscribing before any connect means
    // that no callback is missed.
    Phone& phone(const std::string& version = "1.09", const std::string& appId = {}) {
        phones_.push_back(std::make_unique<Phone>());
        Phone& p = *phones_.back();
        p.app.log().setEcho(false);
        p.app.setNetwork(backend_.network(p.app, appId));
        p.net().setGameVersion(version);
        p.subscription = p.net().subscribe(p.events);
        return p;
    }
    RawClient& raw() {
        raws_.push_back(std::make_unique<RawClient>(backend_.transport()));
        return *raws_.back();
    }

    // One round for everybody: each phone runs a frame and each raw client polls once. The sleep
    // on a real service keeps the loop from spinning while packets travel.
    void step() {
        for (auto& p : phones_) p->app.tick(1.0f / 60.0f);
        for (auto& r : raws_) r->poll();
        if (backend_.realTime()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Steps until pred holds; false when `seconds` (game seconds on the loopback, wall seconds
    // on a real service) pass first.
    bool until(const std::function<bool()>& pred, double seconds = 5.0) {
        if (backend_.realTime()) {
            auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!pred()) {
                if (std::chrono::steady_clock::now() > end) return false;
                step();
            }
            return true;
        }
        // 5 seconds allow 300 steps. The condition is checked before each step and once more after
        // the last, so something that happens in the final step still counts.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Steps for about `seconds`; on a real service also at least that much wall time.
    void settle(double seconds = 0.2) {
        // 0.2 s gives 12 + 1 = 13 steps. The extra one makes up for the fraction cut off and
        // guarantees at least one step.
        if (!backend_.realTime()) return frames(static_cast<int>(seconds * 60) + 1);
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) step();
    }

    // Meant for a phone's first connection: a "connected" line from an earlier one would end the
    // wait at once.
    bool connect(Phone& p) {
        p.net().connectUsingSettings();
        return until([&] { return p.events.has("connected"); });
    }
    Phone& connected(const std::string& version = "1.09") {
        Phone& p = phone(version);
        connect(p);
        return p;
    }
    // Two phones in a fresh room called `name`: the first created it and is the master.
    std::pair<Phone*, Phone*> pair(const std::string& name, int maxPlayers = 2) {
        Phone& a = connected();
        Phone& b = connected();
        RoomOptions o;
        o.maxPlayers = maxPlayers;
        a.net().createRoom(name, o, "");
        // The room has to exist before the second phone asks for it by name, so the creator's own
        // join is awaited first.
        until([&] { return a.events.has("joined"); });
        b.net().joinRoom(name);
        // Waits for both sides, because the second phone can know it has joined before the first
        // has heard of it. Afterwards each is aware of the other.
        until([&] { return b.events.has("joined") && a.events.has("entered 2"); });
        return {&a, &b};
    }
    // Connects and introduces a raw client to the lobby; true when welcomed.
    bool rawHello(RawClient& r, const std::string& appId = "tiltaro-local",
                  const std::string& version = "1.09") {
        r.connect(backend_.lobbyHost(), backend_.lobbyPort());
        if (!until([&] { return r.connected; })) return false;
        r.send(wire::Hello{wire::kProtocolVersion, appId, version});
        // A refusal may show only as a lost connection, so that ends the wait too instead of using
        // up the time limit. The result still depends on a Welcome having arrived.
        return until([&] { return r.last<wire::Welcome>() != nullptr || r.lost; }) &&
               r.last<wire::Welcome>();
    }
    // Takes a raw client from the lobby into a room through `op`; true when it has entered.
    bool rawEnter(RawClient& r, const wire::ClientMessage& op,
                  const std::string& nickname = "raw") {
        // Expects a client that has not been through this before: an older GoToRoom, Joined or
        // OpFailed in `received` would satisfy the waits below too early.
        if (!rawHello(r)) return false;
        r.send(op);
        if (!until([&] { return r.last<wire::GoToRoom>() || r.last<wire::OpFailed>(); }) ||
            !r.last<wire::GoToRoom>())
            return false;
        // Copied because the steps that follow add to `received`, which can invalidate the pointer
        // from last().
        wire::GoToRoom go = *r.last<wire::GoToRoom>();
        // The lobby only gives directions. The client connects again, to the address named in the
        // reply, and presents the ticket from it to be let in.
        r.connect(go.host, go.port);
        if (!until([&] { return r.connected; })) return false;
        r.send(wire::EnterRoom{go.ticket, nickname, {}});
        return until([&] { return r.last<wire::Joined>() || r.last<wire::OpFailed>(); }) &&
               r.last<wire::Joined>();
    }

    Backend& backend() { return backend_; }

private:
    // Steers how time is measured in until(), settle() and step() through realTime().
    Backend& backend_;
    // Held by pointer so that a phone never moves when another is added: tests keep references to
    // it, and so do its network and handlers.
    std::vector<std::unique_ptr<Phone>> phones_;
    std::vector<std::unique_ptr<RawClient>> raws_;
};

}  // namespace tiltaro::testing
