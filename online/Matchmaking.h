// Matchmaking of the online scene: reads the mode the menu chose, connects to the room service,
// finds or creates a room for two (by league band, as a guest, by a friend's code or, for a
// rematch, by the previous room's name), places the local player at its end of the desk and turns
// the camera for the second player. A random match may instead stage a short imitation of
// matchmaking and open the bot match, and falls back to the bot match when nobody joins in time.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/net/Network.h"

namespace tiltaro {
class Text;
}

namespace tiltaro::online {

class Matchmaking : public Component, public INetworkCallbacks {
public:
    static Matchmaking* Instance(AppContext& app);

    struct Placement {
        Vec3 position;
        Vec3 rotation;  // Euler degrees
    };

    struct Def {
        std::string playerTemplate = "Player";  // instantiated for the local player
        Text* status = nullptr;                 // the search's status line
        GameObject* camera = nullptr;
        GameObject* retryButton = nullptr;
        // Where each player's object goes, and where the second player's camera stands.
        Placement firstPlacement{};
        Placement secondPlacement{};
        Vec3 secondCameraPosition{};
    };

    Matchmaking() = default;
    explicit Matchmaking(Def def) : def_(std::move(def)) {}

    // The searches made for this match, from 1: a registered player widens its league band up to
    // the third and tries any room at the fourth before it creates one; a guest creates one after
    // the first.
    int attempt() const { return attempt_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void Retry();
    // Connects; both arguments are ignored.
    void Connect(const std::string& type, const std::string& roomName);
    // The match has started with two players: the bot fallback clock stops.
    void SignalMatchStart();
    // The opponent left before the match had really begun: this player waits for another, as the
    // first player of a room others can find (this one reopened, or a new one like it).
    void WaitForAnotherOpponent();

    // True once this device has entered its room as the second player (it defends the top goal).
    bool joinedAsSecond() const { return joinedAsSecond_; }

    void onConnectedToMaster() override;
    void onJoinRandomFailed(int code, const std::string& message) override;
    void onDisconnected(DisconnectCause cause) override;
    void onCreatedRoom() override;
    void onJoinedRoom() override;
    void onJoinRoomFailed(int code, const std::string& message) override;
    void onCreateRoomFailed(int code, const std::string& message) override;

private:
    void startUp();
    void connectNow();
    Task FakeConnection();
    void CheckInternet();
    void search();
    void createRandomRoom();
    void show(const std::string& text);
    bool registered() const;
    bool randomMode() const;

    Def def_;
    NetSubscription subscription_;
    int attempt_ = 1;
    // A random match waits for an opponent only so long before it falls back to the bot match.
    bool joinedWaiting_ = false;
    float botCounter_ = 0.0f;
    bool searching_ = false;
    // The start-up found a connection still up and closed it: connect again once it is down.
    bool reconnectWhenClosed_ = false;
    bool fetchingProof_ = false;
    bool joinedAsSecond_ = false;
    // Where the camera of the room's first player stands.
    Vec3 firstCameraPosition_{};
    float firstCameraRotation_ = 0.0f;
    // A friend room to enter again, by name and code, once this phone has left the old one.
    std::optional<std::pair<std::string, std::string>> friendRoomAgain_;
};

}  // namespace tiltaro::online
