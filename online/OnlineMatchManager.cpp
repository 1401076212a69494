#include "online/OnlineMatchManager.h"

#include <algorithm>
#include <cmath>

#include "core/MatchServices.h"
#include "core/ProfileStore.h"
#include "core/Rules.h"
#include "core/ShotMechanics.h"
#include "core/Vars.h"
#include "match/view/Looks.h"
#include "online/CallGate.h"
#include "online/Matchmaking.h"
#include "online/NetCatalogue.h"
#include "online/NumberPattern.h"
#include "online/OnlineFocusCheck.h"
#include "online/OnlineMeters.h"
#include "online/OnlineShotController.h"
#include "online/StoredNumbers.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

using match::Side;

namespace {

constexpr float kCorrectTimeEvery = 5.0f;
constexpr int kScoreTextEveryFrames = 5;
constexpr float kZoomSeconds = 2.0f;
constexpr float kZoomFromSize = 25.0f;
constexpr float kZoomFromX = -5.6f;

}  // namespace

OnlineMatchManager* OnlineMatchManager::Instance(AppContext& app) {
    return app.instance<OnlineMatchManager>();
}

// Turns, the shot clock running out and regular time's end come from the phones' calls; the
// collectible is the master client's.
match::Rules OnlineMatchManager::rules(const core::Vars& vars) {
    match::Rules r = core::matchRules(vars);
    r.shotClockEndsTurn = false;
    r.fullTimeDecides = false;
    r.restEndsTurn = false;
    r.localOpponent = false;
    return r;
}

bool OnlineMatchManager::inRoom() const { return app().hasNetwork() && app().network().inRoom(); }
bool OnlineMatchManager::master() const {
    return app().hasNetwork() && app().network().isMasterClient();
}
bool OnlineMatchManager::registered() const { return core::profile::isLoggedIn(app().prefs()); }
bool OnlineMatchManager::randomMode() const {
    return app().prefs().getString("randomHostJoin") == "random";
}
bool OnlineMatchManager::connected() const { return core::vars(app()).ConnectedToInternet; }

bool OnlineMatchManager::goalsCount() const {
    return !match_->finished() && (!whistleBlown_ || regularTimeSettled_);
}

void OnlineMatchManager::awake() {
    app().setInstance(this);
    random_.emplace(random());
    match_.emplace(rules(core::vars(app())), *this, *random_);
    match_->subscribe(*this);
    app().registry().lend<core::IMatchFlow>(*this, gameObject().lifeToken());
    app().registry().lend<core::IMatchState>(*this, gameObject().lifeToken());
    defineOperation("HideGoPrompt", [this] { setTextOn(def_.hud.bigPrompt, ""); });
    defineOperation("HideCountryInfo", [this] { setActive(def_.countryInfo, false); });
    defineOperation("HideBadgeInfo", [this] { setActive(def_.badgeInfo, false); });
    defineOperation("StartRematchLocal", [this] { startRematchLocal(); });
    defineOperation("StartTheRematchLocal", [this] { startTheRematchLocal(); });
    view_ = gameObject().getComponent<NetworkView>();
    if (view_)
        bindCalls();
    else
        log().error("The match manager has no network view; the match cannot be played online.");

    setInitialMatchParameters();
    IPreferences& prefs = app().prefs();
    if (registered()) {
        myName_ = prefs.getString("username");
        myId_ = prefs.getString("id");
        myLevel_ = std::to_string(storedWholeNumber(prefs, "level", log()));
        myRating_ = static_cast<float>(storedWholeNumber(prefs, "rating", log()));
    } else {
        myName_ = prefs.getString("guestname");
        setActive(def_.winOptionals, false);
    }
    if (prefs.hasKey("cachedwins")) {
        cachedWins_ = prefs.getInt("cachedwins");
    } else {
        prefs.setInt("cachedwins", 0);
    }
    setTextOn(def_.myName, myName_);
    if (app().hasNetwork()) app().network().setNickname(myName_);
}

void OnlineMatchManager::onDestroy() {
    if (app().instance<OnlineMatchManager>() == this)
        app().setInstance<OnlineMatchManager>(nullptr);
}

void OnlineMatchManager::bindCalls() {
    NetworkView& v = *view_;
    AppContext& a = app();
    CallGate::bind(a, v, rpc::SetOpponentName,
                   [this](std::string n, std::string id, std::string level) {
                       SetOpponentName(n, id, level);
                   });
    CallGate::bind(a, v, rpc::ChangeDeskColor, [this](int c) { ChangeDeskColor(c); });
    CallGate::bind(a, v, rpc::CorrectTime, [this](float t) { CorrectTime(t); });
    CallGate::bind(a, v, rpc::StartShotClock, [this] { match_->startShotClock(); });
    CallGate::bind(a, v, rpc::StopShotClock, [this] { match_->stopShotClock(); });
    CallGate::bind(a, v, rpc::ResetShotClock, [this] { ResetShotClock(); });
    CallGate::bind(a, v, rpc::ResetClockAfterFirstShot, [this] {
        match_->resetShotClock();
        match_->startShotClock();
    });
    CallGate::bind(a, v, rpc::SetOpponentScore, [this](int s) { SetOpponentScore(s); });
    CallGate::bind(a, v, rpc::TimeIsUp, [this](int theirs, int mine) { TimeIsUp(theirs, mine); });
    CallGate::bind(a, v, rpc::ActivateCollectible,
                   [this](float x, float y) { ActivateCollectible(x, y); });
    CallGate::bind(a, v, rpc::ActivateRematch, [this] { rematchOffered_ = true; });
    CallGate::bind(a, v, rpc::StartRematch, [this] { StartRematch(); });
    CallGate::bind(a, v, rpc::RematchDeclined, [this] { RematchDeclined(); });
    CallGate::bind(a, v, rpc::SetOpponentAdClosed, [this] { opponentAdClosed_ = true; });
    CallGate::bind(a, v, rpc::StartTheRematch, [this] { StartTheRematch(); });
}

void OnlineMatchManager::setInitialMatchParameters() {
    rematchOffered_ = offeredRematch_ = rematchOnScreen_ = isRematch_ = opponentAdClosed_ = false;
    bellrang_ = endrituals_ = matchStored_ = resultReported_ = reportWaits_ = false;
    correctTimeCounter_ = 0.0f;
    zoomElapsed_ = 0.0f;
    turnSwitched_ = goldenGoalPrompted_ = false;
    whistleBlown_ = opponentWhistled_ = regularTimeSettled_ = opponentGoalReported_ = false;
    if (auto* focus = OnlineFocusCheck::Instance(app())) focus->newMatch();
    disconnectWin_ = acceptPending_ = readyRunning_ = false;
    // The first player of the room shoots first; the matchmaking says which this phone is.
    const Side first = match_->shooter();
    match_->reset();
    match_->setShooter(first);
}

void OnlineMatchManager::correctObjectStates() {
    setActive(def_.ambience, true);
    setActive(def_.collectible, false);
    setActive(def_.declineButton, false);
    setActive(def_.winScreen, false);
    setActive(def_.lostScreen, false);
    setActive(def_.rematchScreen, false);
    setTextOn(def_.rematchPrompt, "");
}

void OnlineMatchManager::start() {
    // The opening zoom ends on the framing the scene gave the camera.
    if (def_.camera) {
        zoomToSize_ = def_.camera->orthographicSize;
        zoomToX_ = def_.camera->transform().localPosition.x;
    }
    if (app().hasNetwork()) subscription_ = app().network().subscribe(*this);
    auto* presentation = app().registry().find<core::IMatchPresentation>();
    if (presentation) presentation->fadeOutMenuMusic();
    correctObjectStates();
    setClassroomVisual();
    // The opponent's card and the meters come up when the match starts.
    setActive(def_.opponentCard, false);
    for (const match::MeterPieces* m : {&def_.hud.ownMeter, &def_.hud.opponentMeter})
        if (m->bar) setActive(&m->bar->gameObject(), false);
    if (presentation)
        presentation->showBanner();
    else
        log().warning("No ads in the online match; banner not shown.");
}

void OnlineMatchManager::update() {
    const float dt = deltaTime();
    if (rematchOnScreen_) rematchTexts();
    openingZoom(dt);
    if (app().time().frameCount % kScoreTextEveryFrames == 0)
        setTextOn(def_.hud.score, std::to_string(myScore()) + "-" + std::to_string(oppoScore()));

    if (inRoom())
        matchState(app().network().players().size());
    else
        matchIsOn_ = false;  // the connection is gone: no clock runs for a match nobody plays

    Text* waiting = def_.waitingPrompt;
    const float clock = match_->gameClock();
    if (!matchIsOn_ && waiting && (std::floor(clock) == std::floor(gameTime()) || clock <= 0.0f))
        setActive(&waiting->gameObject(), true);

    if (matchIsOn_ && !timerPaused()) match_->advance(dt);
    setTextOn(def_.hud.opponentName, opponentName_);
    setTextOn(def_.myName, myName_);
    showClocks(match_->shooter() == Side::Own);
    correctTheOtherClock(dt);
}

// Two players and a running clock: the match is on; the clock out: the whistle, overtime or the
// end; alone again: a win, or waiting for another opponent.
void OnlineMatchManager::matchState(size_t players) {
    if (players >= 2) {
        opponentSeen_ = true;
        awaitingAnother_ = false;
    }
    if (players < 2 && !match_->finished()) {
        if (match_->gameClock() < gameTime() - 1.0f)
            OpponentDisconnectedWin();
        else if (leftBeforeTheStart())
            waitForAnotherOpponent();
        matchIsOn_ = false;
        return;
    }
    if (match_->gameClock() <= 0.0f) {
        if (!match_->finished() && !regularTimeSettled_) {
            finalWhistle();
        } else if (!match_->finished() && myScore() == oppoScore()) {
            matchIsOn_ = true;
            if (!match_->overtime()) {
                match_->startOvertime();
                StartShotClockLocal();
            }
            if (!goldenGoalPrompted_) overtimePrompt();
        } else {
            if (!bellrang_ && def_.bell) def_.bell->play();
            bellrang_ = true;
            matchIsOn_ = false;
            endByTime();
            rematchOnScreen_ = true;
        }
        return;
    }
    // A match won because the opponent went away stays won.
    if (!disconnectWin_) matchIsOn_ = true;
    if (!opponentNameSet_ && matchIsOn_) matchStart();
}

void OnlineMatchManager::showClocks(bool shooter) {
    const match::Match& m = *match_;
    const bool warn = m.shotClock() <= m.rules().shootWarning && shooter;
    Text* shotClock = def_.hud.shotClock;
    if (shotClock) shotClock->color = match::shotClockColor(warn);
    if (Text* prompt = def_.hud.shootPrompt) {
        setActive(&prompt->gameObject(), warn);
        if (warn) prompt->setText("Shoot!");
    }
    setTextOn(def_.hud.gameClock, m.overtime() ? "Overtime" : matchClockSeconds(m.gameClock()));
    if (shotClock) {
        const bool runs = !m.shotClockStopped() && m.shotClock() < m.rules().shootingTime;
        shotClock->setText(runs ? wholeSeconds(m.shotClock()) : "");
        setActive(&shotClock->gameObject(), shooter);
    }
}

void OnlineMatchManager::openingZoom(float dt) {
    Camera* camera = def_.camera;
    if (!transition_ || !camera) return;
    zoomElapsed_ += dt / kZoomSeconds;
    const float t = std::clamp(zoomElapsed_, 0.0f, 1.0f);
    camera->orthographicSize = kZoomFromSize + (zoomToSize_ - kZoomFromSize) * t;
    Transform& cam = camera->transform();
    cam.localPosition = {kZoomFromX + (zoomToX_ - kZoomFromX) * t, cam.localPosition.y, -10.0f};
    if (zoomElapsed_ >= 1.0f) transition_ = false;
}

// The master client's clock corrects the other phone's every five seconds.
void OnlineMatchManager::correctTheOtherClock(float dt) {
    if (!master() || !inRoom()) return;
    correctTimeCounter_ += dt;
    if (correctTimeCounter_ < kCorrectTimeEvery) return;
    if (view_) net::send(*view_, rpc::CorrectTime, match_->gameClock());
    correctTimeCounter_ = 0.0f;
}

// Alone in a room an opponent closed, or alone again after an opponent came: the opponent left
// within the first second, which wins nobody anything.
bool OnlineMatchManager::leftBeforeTheStart() const {
    if (awaitingAnother_ || disconnectWin_) return false;
    const NetRoom* room = app().network().currentRoom();
    return opponentSeen_ || (room && !room->isOpen);
}

// Back to the waiting state of a room with one player: the next player to come plays a match
// from its start, and this phone is its room's first player.
void OnlineMatchManager::waitForAnotherOpponent() {
    awaitingAnother_ = true;
    opponentSeen_ = false;
    match_->setShooter(Side::Own);
    setInitialMatchParameters();
    correctObjectStates();
    opponentNameSet_ = matchIsOn_ = timerPaused_ = ownAbsence_ = false;
    opponentName_.clear();
    opponentId_.clear();
    ratingIncrease_ = 0.0f;
    setActive(def_.opponentCard, false);
    for (const match::MeterPieces* m : {&def_.hud.ownMeter, &def_.hud.opponentMeter})
        if (m->bar) setActive(&m->bar->gameObject(), false);
    if (auto* focus = OnlineFocusCheck::Instance(app())) focus->StopCountdown();
    if (auto* coin = OnlineShotController::Instance(app())) coin->startOver();
    if (auto* matchmaking = Matchmaking::Instance(app())) matchmaking->WaitForAnotherOpponent();
}

// --- the model's delays and what it tells ----------------------------------------------------

void OnlineMatchManager::after(float seconds, match::Timer timer, Side side) {
    auto* coin = OnlineShotController::Instance(app());
    if (!coin) return;
    switch (timer) {
        case match::Timer::TurnGrace: coin->invoke("resetGetOffMyHands", seconds); break;
        case match::Timer::GoalCelebration: coin->invoke("resetGoal", seconds); break;
        case match::Timer::HitCredit: coin->invoke("UpdateSlider", seconds); break;
        case match::Timer::PowerUp:
            // The power-up's routine runs on its shooter's phone, by its name.
            if (auto p = match_->powerUp(side); p && side == Side::Own)
                coin->invoke(std::string(match::nameOf(*p)), seconds);
            break;
        case match::Timer::CollectibleSeen: break;  // nobody aims at it for this phone
    }
}

// The master client shows the collectible on both phones.
void OnlineMatchManager::collectibleShown(float x, float y) {
    if (master() && view_) net::send(*view_, rpc::ActivateCollectible, x, y);
}

// The master client's shot clock passes the turn on both phones. The other phone's clock, a
// network delay apart, waits for it: were it to reset both clocks first, the master client's
// would never run out and the turn would never pass.
void OnlineMatchManager::shotClockRanOut(Side) {
    if (!master()) return;
    if (!turnSwitched_) {
        if (auto* coin = OnlineShotController::Instance(app())) coin->EndTurn(true);
        turnSwitched_ = true;
    }
    ResetShotClockLocal();
}

void OnlineMatchManager::matchFinished(bool) {
    // An overtime goal this phone counted; the other phone ends once its score arrives.
    if (match_->overtime()) endWithGoldenGoal();
}

// --- the clocks and scores the other phone sets ----------------------------------------------

void OnlineMatchManager::CorrectTime(float time) {
    // After this phone's whistle a correction sent before it must not start the clock again;
    // while the clocks wait for an absent player, no clock runs on.
    if (whistleBlown_ || timerPaused()) return;
    if (!std::isfinite(time) || time < -1.0f || time > gameTime() + 1.0f) {
        log().error("A match clock of " + std::to_string(time) +
                    " s from the master client was ignored.");
        return;
    }
    match_->setGameClock(time);
}

void OnlineMatchManager::ResetShotClock() {
    turnSwitched_ = false;
    match_->resetShotClock();
}

// The opponent's count rises by the one goal the coin's owner reported for it, and never falls.
void OnlineMatchManager::SetOpponentScore(int score) {
    const int now = oppoScore();
    if (score == now) return;
    if (score < 0 || score > kLargestScore || score != now + 1 || !opponentGoalReported_) {
        log().error("An opponent's score of " + std::to_string(score) + " after " +
                    std::to_string(now) + " with no goal of its reported was ignored.");
        return;
    }
    if (match_->finished()) {
        log().warning("The opponent's score " + std::to_string(score) +
                      " came after the end; the result stands.");
        return;
    }
    opponentGoalReported_ = false;
    match_->setGoals(Side::Opponent, score);
}

void OnlineMatchManager::opponentGoalReported() { opponentGoalReported_ = true; }

void OnlineMatchManager::StartShotClockLocal() {
    if (view_ && inRoom())
        net::send(*view_, rpc::StartShotClock);
    else
        match_->startShotClock();
}

void OnlineMatchManager::StopShotClockLocal() {
    if (view_ && inRoom()) net::send(*view_, rpc::StopShotClock);
}

void OnlineMatchManager::ResetShotClockLocal() {
    if (view_ && inRoom())
        net::send(*view_, rpc::ResetShotClock);
    else
        ResetShotClock();
}

void OnlineMatchManager::SetOpponentScoreLocal() {
    if (view_ && inRoom()) net::send(*view_, rpc::SetOpponentScore, myScore());
}

// --- the match as the shared views read it ---------------------------------------------------

float OnlineMatchManager::goals(core::Side side) const {
    return static_cast<float>(side == core::Side::Own ? myScore() : oppoScore());
}

core::Side OnlineMatchManager::shooter() const {
    return match_->shooter() == Side::Own ? core::Side::Own : core::Side::Opponent;
}

bool OnlineMatchManager::finished() const {
    return match_->finished() || endrituals_ || disconnectWin_;
}

const std::string& OnlineMatchManager::powerUpName(core::Side side) const {
    static const std::string none;
    static const std::string names[] = {"DoubleShot", "Penalty", "FreezeKeeper"};
    const auto p = match_->powerUp(Side::Own);
    return side == core::Side::Own && p ? names[static_cast<int>(*p)] : none;
}

}  // namespace tiltaro::online
