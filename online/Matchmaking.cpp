/*
 * Runs the search as a chain of network callbacks. startUp resets the clock and the attempt count,
 * then takes either FakeConnection or Connect; a connection leads to onConnectedToMaster and
 * search, and a failed random join returns to onJoinRandomFailed, which widens the next request.
 * onJoinedRoom ends the search, sets this player's role and camera and places its object.
 * searching_ tells a wanted arrival at the master server from one that merely follows leaving a
 * room, and onDisconnected calls Connect again when a reconnect or a rematch is due.
 */
#include "online/Matchmaking.h"

#include "core/MatchServices.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "online/NetCatalogue.h"
#include "online/OnlineMatchManager.h"
#include "online/StoredNumbers.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

constexpr float kInternetCheckDelay = 0.3f;
constexpr int kLastBandAttempt = 3;
constexpr int kAnyRoomAttempt = 4;
// The last search finds a room of the player's kind or makes one, in one step of the service.
constexpr int kRegisteredCreateAttempt = 5;
constexpr int kGuestCreateAttempt = 2;

constexpr const char* kSearching = "Connected to server, searching for room...";
constexpr const char* kCreating = "Creating a match...";
constexpr const char* kWaiting = "Waiting for the opponent...";
constexpr const char* kJoinFailed = "Failed to Join the specified room.";
constexpr const char* kPreparingRematch = "Preparing desk for rematch...";
constexpr const char* kDisconnected = "Disconnected from server.";
constexpr const char* kNoRoomWithCode = "No room with that code";

// The code a friend room is found by.
std::optional<std::string> friendCode(const NetRoom& room) {
    auto it = room.customProperties.find(std::string(roomkey::Code));
    if (it == room.customProperties.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

}  // namespace

Matchmaking* Matchmaking::Instance(AppContext& app) { return app.instance<Matchmaking>(); }

void Matchmaking::awake() {
    app().setInstance(this);
    // startUp invokes the check by this string, so the two names must stay the same.
    defineOperation("CheckInternet", [this] { CheckInternet(); });
}

void Matchmaking::onDestroy() {
    // Clears the entry only while it still points here, so an instance registered later isn't
    // removed by the old one.
    if (app().instance<Matchmaking>() == this) app().setInstance<Matchmaking>(nullptr);
}

// Subscribed only now: a disconnect the previous scene made is reported at the first poll of this
// one and is none of this scene's business.
void Matchmaking::start() {
    // Saved before any room can move the camera, so that onJoinedRoom can put it back after a turn
    // as second player.
    if (def_.camera) {
        firstCameraPosition_ = def_.camera->transform().localPosition;
        firstCameraRotation_ = def_.camera->transform().localRotation;
    }
    if (app().hasNetwork()) subscription_ = app().network().subscribe(*this);
    startUp();
}

void Matchmaking::Retry() { startUp(); }

void Matchmaking::startUp() {
    const auto& v = core::vars(app());
    // Retry comes through here as well, so whatever an earlier search left in the clock and the
    // attempt count must be reset.
    joinedWaiting_ = false;
    botCounter_ = v.TimeToActivateBot;
    attempt_ = 1;
    if (def_.retryButton) def_.retryButton->setActive(false);
    show("");
    app().setInstance(this);
    // The check comes due 0.3 s later, beside whichever path is chosen below, and opens the menu
    // if there is no internet by then.
    invoke("CheckInternet", kInternetCheckDelay);

    IPreferences& prefs = app().prefs();
    if (prefs.hasKey("randomHostJoin")) {
        const float r = random().rangeFloat(0.0f, 100.0f);
        // With PercentageOfBotMatches at 30, a draw of 12 in random mode stages the imitation,
        // while a draw of 45, or of exactly 30, goes on to Connect. At 0 no draw can pass.
        if (v.PercentageOfBotMatches > r && prefs.getString("randomHostJoin") == "random") {
            startTask(FakeConnection());
            return;
        }
    }
    Connect("", "");
}

void Matchmaking::CheckInternet() {
    if (!core::vars(app()).ConnectedToInternet) app().loadScene(core::scene::kMenu);
}

// Makes no connection at all: the status lines change on a timer, and the bot match opens after
// 0.2 + 1.0 + 3.0 = 4.2 s.
Task Matchmaking::FakeConnection() {
    if (!core::vars(app()).ConnectedToInternet) co_return;
    show(kSearching);
    co_await seconds(0.2f);
    show(kCreating);
    co_await seconds(1.0f);
    show(kWaiting);
    co_await seconds(3.0f);
    app().loadScene(core::scene::kBotMatch);
}

void Matchmaking::Connect(const std::string&, const std::string&) {
    if (!app().hasNetwork()) {
        log().error("No room service in this build; cannot play online.");
        show(kDisconnected);
        return;
    }
    INetwork& net = app().network();
    // A connection still up is closed first and the call ends there. onDisconnected then sees
    // reconnectWhenClosed_ and calls Connect again, which gets past this test.
    if (net.isConnected()) {
        reconnectWhenClosed_ = true;
        net.disconnect();
        return;
    }
    net.setGameVersion(core::vars(app()).gameVersion);
    // Must be set before connecting, because onConnectedToMaster returns at once when no search is
    // in progress.
    searching_ = true;
    // A signed-in player brings the proof of its account, fresh, so the match can count.
    auto* access = app().registry().find<core::IRoomAccess>();
    if (!registered() || !access) {
        net.setAccountProof("");
        connectNow();
        return;
    }
    fetchingProof_ = true;
    access->fetchAccountProof(app().prefs().getString("id"), gameObject().lifeToken(),
                              [this](std::string proof) {
                                  fetchingProof_ = false;
                                  if (proof.empty())
                                      log().warning(
                                          "No account proof for the room service; this match "
                                          "will not count.");
                                  // The proof arrives later, and the connection may have come up
                                  // meanwhile; the answer is then dropped instead of starting a
                                  // second connect. An empty proof still goes on to connect.
                                  if (!app().hasNetwork() || app().network().isConnected()) return;
                                  app().network().setAccountProof(std::move(proof));
                                  connectNow();
                              });
}

void Matchmaking::connectNow() {
    if (!app().network().connectUsingSettings())
        log().error("Could not start connecting to the room service.");
}

bool Matchmaking::registered() const { return core::profile::isLoggedIn(app().prefs()); }
bool Matchmaking::randomMode() const {
    return app().prefs().getString("randomHostJoin") == "random";
}

void Matchmaking::onConnectedToMaster() {
    // Leaving a room also lands here; only a search in progress goes on.
    if (!searching_) return;
    IPreferences& prefs = app().prefs();
    const std::string skin = prefs.hasKey("skincolor") ? prefs.getString("skincolor") : "1";
    const NetProperties attributes = {
        {std::string(playerkey::Skin), skin},
        {std::string(playerkey::Country), prefs.getString("country")},
        {std::string(playerkey::LeagueType), prefs.getString("league_type")},
        {std::string(playerkey::Rating), prefs.getString("rating")}};
    // Done before any room is requested, so the player already carries these values when it enters
    // one.
    app().network().setLocalPlayerProperties(attributes);
    log().info("Tiltaro is connected to server.");
    log().info("Now trying to join match.");
    show(kSearching);
    if (friendRoomAgain_) {
        // Copied out because the reset destroys the stored pair. Clearing it makes the pair serve
        // a single return to the master server; later ones go through search.
        const auto [name, code] = *friendRoomAgain_;
        friendRoomAgain_.reset();
        app().network().joinOrCreateRoom(name, friendRoomOptions(code), std::string(kLobby));
        return;
    }
    search();
}

// Makes the first request for the stored mode. A registered random player starts at band 1, and
// without a stored or known mode any random room will do.
void Matchmaking::search() {
    INetwork& net = app().network();
    IPreferences& prefs = app().prefs();
    if (!prefs.hasKey("randomHostJoin")) {
        net.joinRandomRoom();
        return;
    }
    const std::string mode = prefs.getString("randomHostJoin");
    const std::string code = prefs.getString("room_name");
    const std::string lobby(kLobby);
    if (mode == "random" && registered()) {
        const int league = storedWholeNumber(prefs, "league_type", log());
        net.joinRandomRoom({lobby, registeredFilter(league, 1), kMaxPlayers});
    } else if (mode == "random") {
        net.joinRandomRoom({lobby, guestFilter(), kMaxPlayers});
    } else if (mode == "host") {
        log().info("Hosting a friend match with the code " + code + ".");
        // The friend looks for the code, not for a room name: the options made from it here are
        // matched by friendFilter on the joining phone.
        net.createRoom("", friendRoomOptions(code), lobby);
    } else if (mode == "join") {
        net.joinRandomRoom({lobby, friendFilter(code), kMaxPlayers});
    } else if (mode == "rematch") {
        // In this mode room_name holds the previous room's name, saved by onJoinedRoom. Both
        // phones ask for the same name, so whichever comes first makes the room and the other
        // joins it.
        net.joinOrCreateRoom(code, friendRoomOptions(code), lobby);
    } else {
        net.joinRandomRoom();
    }
}

// A friend's code that finds no room is said so: a random room would be a stranger's.
void Matchmaking::onJoinRandomFailed(int, const std::string& message) {
    INetwork& net = app().network();
    if (app().prefs().getString("randomHostJoin") == "join") {
        log().info("No friend room with the code " + app().prefs().getString("room_name") + ": " +
                   message);
        show(kNoRoomWithCode);
        if (def_.retryButton) def_.retryButton->setActive(true);
        return;
    }
    // For a registered player the first failure gives 2 and searches band 2, the next gives 3 and
    // band 3, then 4 accepts any room of its kind and 5 finds or creates one. A guest reaches that
    // last step at 2.
    ++attempt_;
    const bool reg = registered();
    const std::string lobby(kLobby);
    if (reg && attempt_ <= kLastBandAttempt) {
        const int league = storedWholeNumber(app().prefs(), "league_type", log());
        net.joinRandomRoom({lobby, registeredFilter(league, attempt_), kMaxPlayers});
        return;
    }
    if (reg && attempt_ == kAnyRoomAttempt) {
        net.joinRandomRoom({lobby, kindFilter(true), kMaxPlayers});
        return;
    }
    // A failure reported after the find-or-create step brings the count to 6, or 3 for a guest,
    // and ends the search with the retry button.
    if (attempt_ > (reg ? kRegisteredCreateAttempt : kGuestCreateAttempt)) {
        log().error("Could not find or create a match: " + message);
        if (def_.retryButton) def_.retryButton->setActive(true);
        return;
    }
    log().warning("Could not join a match: " + message + ". Now attempting to create a match.");
    show(kCreating);
    createRandomRoom();
}

// Two players who get here at the same moment meet: the service makes one room and seats the
// other in it.
void Matchmaking::createRandomRoom() {
    const bool reg = registered();
    const int league = reg ? storedWholeNumber(app().prefs(), "league_type", log()) : 0;
    app().network().joinRandomOrCreateRoom({std::string(kLobby), kindFilter(reg), kMaxPlayers},
                                           randomRoomOptions(reg, league));
}

void Matchmaking::onCreatedRoom() { log().info("Match created"); }

void Matchmaking::onJoinedRoom() {
    INetwork& net = app().network();
    // Cleared so that leaving this room later doesn't start a new search by itself.
    searching_ = false;
    show(kWaiting);
    if (const NetRoom* room = net.currentRoom()) app().prefs().setString("room_name", room->name);

    Placement placement;
    auto* manager = OnlineMatchManager::Instance(app());
    // The list includes this player, so more than one means that somebody was here first. The
    // second player leaves the first shot to the opponent, sees the desk turned by 180 degrees and
    // closes the room to others.
    if (net.players().size() > 1) {
        joinedAsSecond_ = true;
        placement = def_.secondPlacement;
        if (manager) manager->match().setShooter(match::Side::Opponent);
        if (def_.camera) {
            def_.camera->transform().localPosition = def_.secondCameraPosition;
            def_.camera->transform().localRotation = 180.0f;
        }
        net.setRoomOpen(false);
        net.setRoomVisible(false);
    } else {
        joinedAsSecond_ = false;
        // The bot clock runs for random matches alone; a player waiting for a friend or a rematch
        // has no time limit here.
        if (randomMode()) joinedWaiting_ = true;
        placement = def_.firstPlacement;
        if (manager) manager->match().setShooter(match::Side::Own);
        // A player who was the second in its last room stands at the first end now.
        if (def_.camera) {
            def_.camera->transform().localPosition = firstCameraPosition_;
            def_.camera->transform().localRotation = firstCameraRotation_;
        }
    }
    if (!net.instantiate(def_.playerTemplate, placement.position,
                         Quat::fromEuler(placement.rotation), 0))
        log().error("The player object could not be placed.");
}

void Matchmaking::onJoinRoomFailed(int, const std::string& message) {
    log().warning("Could not join the room: " + message);
    show(kJoinFailed);
    if (def_.retryButton) def_.retryButton->setActive(true);
}

// The player is offered the retry instead of being left on a dead status line.
void Matchmaking::onCreateRoomFailed(int, const std::string& message) {
    log().error("Could not create a match: " + message);
    if (def_.retryButton) def_.retryButton->setActive(true);
}

void Matchmaking::onDisconnected(DisconnectCause cause) {
    searching_ = false;
    log().warning(std::string("Tiltaro has been disconnected from server : ") + toString(cause));
    // Tested before the mode, because this disconnect was asked for by Connect and must lead back
    // to it, whatever the mode. The flag is cleared first so that a later disconnect isn't taken
    // for the same one.
    if (reconnectWhenClosed_) {
        reconnectWhenClosed_ = false;
        Connect("", "");
        return;
    }
    // A rematch connects again after losing the connection, where the other modes stop at the
    // status line.
    if (app().prefs().getString("randomHostJoin") == "rematch") {
        Connect("", "");
        show(kPreparingRematch);
    } else {
        show(kDisconnected);
    }
}

void Matchmaking::update() {
    if (!joinedWaiting_) return;
    botCounter_ -= deltaTime();
    if (botCounter_ > 0.0f) return;
    // Cleared before the disconnect and the scene change, so the fallback isn't started again on a
    // later frame.
    joinedWaiting_ = false;
    if (app().hasNetwork()) app().network().disconnect();
    app().loadScene(core::scene::kBotMatch);
}

void Matchmaking::SignalMatchStart() { joinedWaiting_ = false; }

void Matchmaking::WaitForAnotherOpponent() {
    if (!app().hasNetwork() || !app().network().inRoom()) return;
    INetwork& net = app().network();
    // The wait starts over with its full time, however much of it the opponent who left had used
    // up.
    botCounter_ = core::vars(app()).TimeToActivateBot;
    show(kWaiting);
    if (!joinedAsSecond_) {
        // The first player's end, camera and role fit whoever comes next.
        log().info("The opponent left before the match began; the room is open for another.");
        net.setRoomOpen(true);
        net.setRoomVisible(true);
        joinedWaiting_ = randomMode();
        return;
    }
    // The second player's hand lies at the top end for everyone who enters this room, so it
    // leaves and waits as the first player: a random player searches afresh (and may meet the bot);
    // a friend waits in a room the friend finds by the same code.
    friendRoomAgain_.reset();
    // Name and code must be read while still in the room, since they are needed after leaving it.
    if (const NetRoom* room = net.currentRoom(); room && !randomMode())
        if (auto code = friendCode(*room)) friendRoomAgain_ = {{room->name, *code}};
    log().info("The opponent left before the match began; looking for another as a first player.");
    attempt_ = 1;
    joinedWaiting_ = false;
    // Set before leaving: the return to the master server calls onConnectedToMaster, which then
    // enters the remembered friend room or searches again.
    searching_ = true;
    net.leaveRoom();
}

void Matchmaking::show(const std::string& text) {
    if (def_.status) def_.status->setText(text);
}

}  // namespace tiltaro::online
