/*
 * Drives an online match frame by frame on one phone. awake resets the match state, loads the
 * player's identity and binds the remote calls; start then fills the clocks and hides the end
 * screens. update compares the player count, both clocks and the scores to choose between waiting,
 * playing, overtime and the end, and a received call just changes the fields that a later update
 * reads. The master client decides the collectible, the turn lost to the shot clock and the clock
 * corrections. SetInitialMatchParameters must run before CorrectObjectStates, which copies the
 * limits it loads.
 */
#include "online/networkGameManager.h"

#include <algorithm>
#include <cmath>

#include "core/MatchServices.h"
#include "core/ProfileStore.h"
#include "core/Rules.h"
#include "core/ShotMechanics.h"
#include "core/Vars.h"
#include "online/ConnectionManager.h"
#include "online/FocusCheck.h"
#include "online/NetCatalogue.h"
#include "online/NumberPattern.h"
#include "online/StoredNumbers.h"
#include "online/networkCoinShoot.h"
#include "online/networkPowerUpController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

constexpr float kShootWarning = 3.0f;
constexpr float kCorrectTimeEvery = 5.0f;
constexpr int kScoreTextEveryFrames = 5;
constexpr float kZoomFromSize = 25.0f;
constexpr float kZoomFromX = -5.6f;

// Scene pointers may be left unset, so a missing text is skipped rather than dereferenced.
void setText(Text* t, const std::string& s) {
    if (t) t->setText(s);
}

}  // namespace

networkGameManager* networkGameManager::Instance(AppContext& app) {
    return app.instance<networkGameManager>();
}

// hasNetwork is tested first, so network() is not reached without a network; inRoom and master are
// then simply false.
bool networkGameManager::inRoom() const { return app().hasNetwork() && app().network().inRoom(); }
bool networkGameManager::master() const {
    return app().hasNetwork() && app().network().isMasterClient();
}
bool networkGameManager::registered() const { return core::profile::isLoggedIn(app().prefs()); }
// StartRematch writes "rematch" under this same key, so a rematch counts as a friend match: no
// streak, no rating report, and the rematch screen again at the end.
bool networkGameManager::randomMode() const {
    return app().prefs().getString("randomHostJoin") == "random";
}

void networkGameManager::awake() {
    app().setInstance(this);
    app().registry().lend<core::IMatchFlow>(*this, gameObject().lifeToken());
    app().registry().lend<core::IMatchState>(*this, gameObject().lifeToken());
    defineOperation("HidePrompt", [this] {
        setActive(WaitingPrompt ? &WaitingPrompt->gameObject() : nullptr, false);
    });
    defineOperation("HideCountryInfo", [this] { setActive(WhatCountryIsThis, false); });
    defineOperation("HideBadgeInfo", [this] { setActive(WhatBadgeIsThis, false); });
    // The rematch code starts these two by name through invoke, so the strings here and there must
    // stay identical.
    defineOperation("StartRematchLocal", [this] { StartRematchLocal(); });
    defineOperation("StartTheRematchLocal", [this] { StartTheRematchLocal(); });
    view_ = gameObject().getComponent<NetworkView>();
    if (view_)
        bindCalls();
    else
        log().error("The match manager has no network view; the match cannot be played online.");

    // This loads gameTime but leaves timeCounter alone; the running clock is filled later, by
    // CorrectObjectStates in start.
    SetInitialMatchParameters();
    opponentNameSet = false;
    matchIsOn = false;
    transition = true;
    TimerPaused = false;
    CollectibleTimer = 0.0f;

    IPreferences& prefs = app().prefs();
    std::string nickname;
    if (registered()) {
        nickname = prefs.getString("username");
        myId = prefs.getString("id");
        myLevel = std::to_string(storedWholeNumber(prefs, "level", log()));
        myRating = static_cast<float>(storedWholeNumber(prefs, "rating", log()));
    } else {
        // A guest gets level and id "0" and keeps a rating of 0. StoreMatch sends no report for a
        // player who is not registered.
        nickname = prefs.getString("guestname");
        myLevel = "0";
        myId = "0";
        setActive(WinOptionals, false);
    }
    // The count of wins in a row outlives the scene: endByTime raises it on a win, sets it to 0
    // otherwise, and writes it back.
    if (prefs.hasKey("cachedwins")) {
        CachedWins = prefs.getInt("cachedwins");
    } else {
        prefs.setInt("cachedwins", 0);
        CachedWins = 0;
    }
    myName = nickname;
    setText(MyNameText, myName);
    if (app().hasNetwork()) app().network().setNickname(nickname);
}

// The instance is cleared only if it is still this object, so a manager whose awake has already
// taken over stays registered.
void networkGameManager::onDestroy() {
    if (app().instance<networkGameManager>() == this)
        app().setInstance<networkGameManager>(nullptr);
}

void networkGameManager::bindCalls() {
    NetworkView& v = *view_;
    net::bind(v, rpc::SetOpponentName, [this](std::string n, std::string id, std::string level) {
        SetOpponentName(n, id, level);
    });
    net::bind(v, rpc::ChangeDeskColor, [this](int c) { ChangeDeskColor(c); });
    net::bind(v, rpc::CorrectTime, [this](float t) { CorrectTime(t); });
    net::bind(v, rpc::StartShotClock, [this] { StartShotClock(); });
    net::bind(v, rpc::StopShotClock, [this] { StopShotClock(); });
    net::bind(v, rpc::ResetShotClock, [this] { ResetShotClock(); });
    net::bind(v, rpc::ResetClockAfterFirstShot, [this] { ResetClockAfterFirstShot(); });
    net::bind(v, rpc::SetOpponentScore, [this](int s) { SetOpponentScore(s); });
    // The sender puts its own score first, so on arrival the first number is the opponent's and
    // the second is this phone's.
    net::bind(v, rpc::TimeIsUp, [this](int theirs, int mine) { TimeIsUp(theirs, mine); });
    net::bind(v, rpc::ActivateCollectible, [this](float x, float y) { ActivateCollectible(x, y); });
    net::bind(v, rpc::ActivateRematch, [this] { ActivateRematch(); });
    net::bind(v, rpc::StartRematch, [this] { StartRematch(); });
    net::bind(v, rpc::RematchDeclined, [this] { RematchDeclined(); });
    net::bind(v, rpc::SetOpponentAdClosed, [this] { SetOpponentAdClosed(); });
    net::bind(v, rpc::StartTheRematch, [this] { StartTheRematch(); });
}

// Shared by awake, the wait for another opponent and the rematch. It leaves opponentNameSet and
// the opponent's name as they are, so a rematch keeps its opponent; a caller that wants a new one
// must clear them itself.
void networkGameManager::SetInitialMatchParameters() {
    rematchOffered = IOfferedRematch = rematchOnScreen = isRematch = OpponentAdClosed = false;
    bellrang = false;
    const auto& v = core::vars(app());
    gameTime = v.GameTime;
    shootingTime = v.ShootingTime;
    CorrectTimeCounter = 0.0f;
    endrituals = false;
    elapsed = 0.0f;
    duration = 2.0f;
    turnSwitched = shotClockStopped = shotClockRevived = goldenGoalPrompted = false;
    MatchStored = matchDone = false;
    whistleBlown_ = opponentWhistled_ = regularTimeSettled_ = false;
    myScore = oppoScore = 0;
    disconnectWin_ = acceptPending_ = readyRunning_ = false;
}

void networkGameManager::CorrectObjectStates() {
    setActive(ClassAmbientSound, true);
    // Both clocks start from the limits SetInitialMatchParameters has just read; called in the
    // other order, they would start from the old ones.
    timeCounter = gameTime;
    shotClock = shootingTime;
    setActive(Collectible, false);
    setActive(DeclineButton, false);
    setActive(WinScreenObject, false);
    setActive(LostScreenObject, false);
    setActive(RematchScreen, false);
    setText(RematchPrompt, "");
}

void networkGameManager::start() {
    // The opening zoom ends on the framing the scene gave the camera.
    if (MainCamera) {
        // The target has to be saved before the first update, which overwrites the camera with the
        // zoom's starting values.
        zoomToSize_ = MainCamera->orthographicSize;
        zoomToX_ = MainCamera->transform().localPosition.x;
    }
    auto* presentation = app().registry().find<core::IMatchPresentation>();
    if (presentation) presentation->fadeOutMenuMusic();
    CorrectObjectStates();
    SetClassroomVisual();
    // The opponent's card and the meters come up when the match starts.
    setActive(OpponentCard, false);
    if (ownPowerUpSlider) setActive(&ownPowerUpSlider->gameObject(), false);
    if (opponentPowerUpSlider) setActive(&opponentPowerUpSlider->gameObject(), false);
    if (presentation)
        presentation->showBanner();
    else
        log().warning("No ads in the online match; banner not shown.");
}

void networkGameManager::update() {
    const float dt = deltaTime();
    auto* coin = networkCoinShoot::Instance(app());
    const bool goldenGoal = coin && coin->goldenGoal;
    const bool shooter = coin && !coin->inactive;

    if (rematchOnScreen) rematchTexts();

    // The position is rolled on the master client and travels inside the call, so the phones
    // cannot roll different ones.
    if (master() && matchIsOn && Collectible && !Collectible->activeSelf()) {
        CollectibleTimer += dt;
        if (CollectibleTimer >= core::vars(app()).CollectibleAppearInterval &&
            !Collectible->activeSelf()) {
            const bool due = core::RollDice(random());
            log().info(due ? "Collectible roll: shown." : "Collectible roll: not yet.");
            if (due && view_)
                net::send(*view_, rpc::ActivateCollectible, random().rangeFloat(-2.0f, 2.0f),
                          random().rangeFloat(-2.3f, 2.3f));
        }
    }

    if (transition && MainCamera) {
        // elapsed is a fraction of the zoom, not seconds: with duration 2, one second adds 0.5. If
        // the scene's size is 6.1, the halfway size is 25 + (6.1 - 25) * 0.5 = 15.55.
        elapsed += dt / duration;
        // The last step usually overshoots 1; the clamp makes the camera stop on the saved
        // framing.
        const float t = std::clamp(elapsed, 0.0f, 1.0f);
        MainCamera->orthographicSize = kZoomFromSize + (zoomToSize_ - kZoomFromSize) * t;
        Transform& cam = MainCamera->transform();
        cam.localPosition = {kZoomFromX + (zoomToX_ - kZoomFromX) * t, cam.localPosition.y, -10.0f};
        if (elapsed >= 1.0f) transition = false;
    }

    // The text is rebuilt on one frame in five, so a new score can take a few frames to show.
    if (app().time().frameCount % kScoreTextEveryFrames == 0)
        setText(ScoField, std::to_string(myScore) + "-" + std::to_string(oppoScore));

    if (inRoom()) {
        const size_t players = app().network().players().size();
        if (players >= 2) {
            opponentSeen_ = true;
            awaitingAnother_ = false;
        }
        if (players < 2 && !matchDone) {
            // A win needs more than one second played: with a gameTime of 60, a clock at 58.5 wins
            // and one at 59.4 does not. This runs on each frame spent alone, and
            // OpponentDisconnectedWin ignores the repeats.
            if (timeCounter < gameTime - 1.0f)
                OpponentDisconnectedWin();
            else if (leftBeforeTheStart())
                waitForAnotherOpponent();
            matchIsOn = false;
        } else if (timeCounter <= 0.0f) {
            // finalWhistle is called again each frame until the scores are settled. The first call
            // stops play and reports the count; later ones let the master client answer once the
            // other phone's count is in.
            if (!matchDone && !regularTimeSettled_) {
                finalWhistle();
            } else if (!matchDone && myScore == oppoScore) {
                // The clock stays at or below zero in overtime, so this branch repeats while the
                // scores are level. On the phone that concedes, the new oppoScore breaks the tie
                // and the next frame falls through to the end below.
                matchIsOn = true;
                if (coin) coin->goldenGoal = true;
                if (!goldenGoalPrompted) overtimePrompt();
            } else {
                // Reached after regular time and also after an overtime goal, where
                // EndMatchWithGoldenGoal has already set bellrang and matchDone; endByTime then
                // still does the win count and streak. It repeats each frame, and bellrang and
                // endrituals keep the bell and the bookkeeping to one time.
                if (!bellrang && Bell) Bell->play();
                bellrang = true;
                matchIsOn = false;
                matchDone = true;
                endByTime();
                rematchOnScreen = true;
            }
        } else {
            // A match won because the opponent went away stays won.
            if (!disconnectWin_) matchIsOn = true;
            if (!opponentNameSet && matchIsOn) matchStart();
        }
    } else {
        // The connection is gone: no clock runs for a match nobody plays.
        matchIsOn = false;
    }

    // The prompt appears before play or after the clock has run out, not when play halts midway.
    // Comparing whole seconds avoids testing floats for equality. finalWhistle has emptied its
    // text by the end of regular time.
    if (!matchIsOn && WaitingPrompt &&
        (std::floor(timeCounter) == std::floor(gameTime) || timeCounter <= 0.0f))
        setActive(&WaitingPrompt->gameObject(), true);

    // The clock moves after the branches above, so crossing zero is acted on in the next frame,
    // and the value may end slightly below zero.
    if (timeCounter > 0.0f && matchIsOn && !TimerPaused) timeCounter -= dt;

    setText(OpponentNameText, opponentName);
    setText(MyNameText, myName);

    if (shotClock > 0.0f && matchIsOn && !shotClockStopped && !TimerPaused) shotClock -= dt;

    const bool warn = shotClock <= kShootWarning && shooter;
    if (ShotClockText) ShotClockText->color = warn ? Color::red() : core::ToColor("FF8C42");
    if (GamePrompt) {
        setActive(&GamePrompt->gameObject(), warn);
        if (warn) GamePrompt->setText("Shoot!");
    }

    if (shotClock <= 0.0f && matchIsOn) shotClockExpired();

    // Read again because the branch above may have switched overtime on during this very frame.
    const bool overtimeNow = coin && coin->goldenGoal;
    // A shot clock that would outlast the match is refilled and stopped: with 9 s on it and 8 s to
    // play, no turn can expire any more. The condition then stays true, so the flag test ends the
    // repeated sends once the stop has been received.
    if (shotClock >= timeCounter && !overtimeNow) {
        shotClock = shootingTime;
        if (!shotClockStopped) StopShotClockLocal();
    }

    // The rule above usually leaves the shot clock stopped by the end of regular time, so overtime
    // has to start it again. Without shotClockRevived it would be refilled on each frame and never
    // run down.
    if (overtimeNow && !shotClockRevived) {
        shotClock = shootingTime;
        StartShotClockLocal();
        shotClockRevived = true;
    }

    setText(TimeBoard, goldenGoal || overtimeNow ? "Overtime" : matchClockSeconds(timeCounter));
    if (ShotClockText) {
        // A full shot clock shows as blank, which also hides it once it has been refilled and
        // stopped near the end.
        ShotClockText->setText(shotClock < shootingTime ? wholeSeconds(shotClock) : "");
        setActive(&ShotClockText->gameObject(), shooter);
    }

    // Between corrections each phone counts down by itself, so the clocks drift apart for at most
    // about five seconds plus the network delay.
    if (master() && inRoom()) {
        CorrectTimeCounter += dt;
        if (CorrectTimeCounter >= kCorrectTimeEvery) {
            if (view_) net::send(*view_, rpc::CorrectTime, timeCounter);
            CorrectTimeCounter = 0.0f;
        }
    }
}

// Alone in a room an opponent closed, or alone again after an opponent came: the opponent left
// within the first second, which wins nobody anything.
bool networkGameManager::leftBeforeTheStart() const {
    // awaitingAnother_ makes the reset happen once instead of on each frame spent alone; update
    // clears it when a second player is there.
    if (awaitingAnother_ || disconnectWin_) return false;
    const NetRoom* room = app().network().currentRoom();
    return opponentSeen_ || (room && !room->isOpen);
}

// Back to the waiting state of a room with one player: the next player to come plays a match
// from its start.
void networkGameManager::waitForAnotherOpponent() {
    awaitingAnother_ = true;
    opponentSeen_ = false;
    SetInitialMatchParameters();
    CorrectObjectStates();
    // With this false, update calls matchStart again when the next player arrives.
    opponentNameSet = false;
    matchIsOn = false;
    TimerPaused = false;
    CollectibleTimer = 0.0f;
    opponentName.clear();
    opponentId.clear();
    // StoreMatch reports RatingIncrease, so neither value may carry over from the opponent who
    // left.
    OpponentRating = RatingIncrease = 0.0f;
    setActive(OpponentCard, false);
    if (ownPowerUpSlider) setActive(&ownPowerUpSlider->gameObject(), false);
    if (opponentPowerUpSlider) setActive(&opponentPowerUpSlider->gameObject(), false);
    if (auto* meters = networkPowerUpController::Instance(app())) meters->clearBoth();
    if (auto* focus = FocusCheck::Instance(app())) focus->StopCountdown();
    if (auto* coin = networkCoinShoot::Instance(app())) {
        coin->CancelPowerUps();
        coin->SetInitialParameters();
        coin->ballY = 3.0f;
        core::ShotMechanics::restCoinAt(coin->gameObject(), {0.0f, -3.0f});
    }
    if (auto* matchmaking = ConnectionManager::Instance(app()))
        matchmaking->WaitForAnotherOpponent();
}

void networkGameManager::shotClockExpired() {
    // The refill comes through a call, so the clock can stay at zero for several frames.
    // turnSwitched keeps the master client from ending a second turn meanwhile, and ResetShotClock
    // clears it.
    if (!turnSwitched && master()) {
        if (auto* coin = networkCoinShoot::Instance(app())) coin->EndTurn(true);
        turnSwitched = true;
    }
    ResetShotClockLocal();
}

// --- the clocks and scores other phones set -----------------------------------------------

void networkGameManager::CorrectTime(float time) {
    // After this phone's whistle a correction sent before it must not start the clock again.
    if (whistleBlown_) return;
    // A NaN fails both range comparisons and would slip through, hence the isfinite test. The
    // one-second margin allows for a clock that ended just below zero: with a gameTime of 60,
    // values from -1 to 61 pass.
    if (!std::isfinite(time) || time < -1.0f || time > gameTime + 1.0f) {
        log().error("A match clock of " + std::to_string(time) +
                    " s from the master client was ignored.");
        return;
    }
    timeCounter = time;
}

// Refills the clock without starting it: a stopped clock stays stopped, unlike in
// ResetClockAfterFirstShot.
void networkGameManager::ResetShotClock() {
    turnSwitched = false;
    shotClock = shootingTime;
}

void networkGameManager::ResetClockAfterFirstShot() {
    shotClock = shootingTime;
    shotClockStopped = false;
}

void networkGameManager::SetOpponentScore(int score) {
    // Scores from 0 to 999 are accepted, the same limits TimeIsUp applies.
    if (score < 0 || score > kLargestScore) {
        log().error("An opponent's score of " + std::to_string(score) + " was ignored.");
        return;
    }
    // By now the end screen and the stored result may rest on the old score, so a late one is
    // dropped.
    if (matchDone) {
        log().warning("The opponent's score " + std::to_string(score) +
                      " came after the end; the result stands.");
        return;
    }
    oppoScore = score;
}

// In a room this only sends; shotClockStopped changes when the call is received.
void networkGameManager::StartShotClockLocal() {
    if (view_ && inRoom())
        net::send(*view_, rpc::StartShotClock);
    else
        StartShotClock();
}

// Outside a room nothing is needed, because update keeps matchIsOn false there and the shot clock
// does not run.
void networkGameManager::StopShotClockLocal() {
    if (view_ && inRoom()) net::send(*view_, rpc::StopShotClock);
}

void networkGameManager::ResetShotClockLocal() {
    if (view_ && inRoom())
        net::send(*view_, rpc::ResetShotClock);
    else
        ResetShotClock();
}

// Each phone counts its own goals and sends the total rather than an increment, so receiving the
// same score twice does no harm.
void networkGameManager::SetOpponentScoreLocal() {
    if (view_ && inRoom()) net::send(*view_, rpc::SetOpponentScore, myScore);
}

// --- the match as other screens read it ------------------------------------------------------

float networkGameManager::goals(core::Side side) const {
    return static_cast<float>(side == core::Side::Own ? myScore : oppoScore);
}

// Without a coin the answer is Own, whereas update treats a missing coin as not shooting.
core::Side networkGameManager::shooter() const {
    auto* coin = networkCoinShoot::Instance(app());
    return coin && coin->inactive ? core::Side::Opponent : core::Side::Own;
}

bool networkGameManager::overtime() const {
    auto* coin = networkCoinShoot::Instance(app());
    return coin && coin->goldenGoal;
}

// All three flags are needed: a win by disconnection sets neither matchDone nor endrituals.
bool networkGameManager::finished() const { return matchDone || endrituals || disconnectWin_; }

const std::string& networkGameManager::powerUpName(core::Side side) const {
    // The method returns a reference, so the empty name must outlive the call; the opponent's side
    // gets it in every case.
    static const std::string none;
    auto* coin = networkCoinShoot::Instance(app());
    return coin && side == core::Side::Own ? coin->powerUpName : none;
}

}  // namespace tiltaro::online
