/*
 * Referees the bot match from the draw of the opponent to the reported result. awake sets up
 * skins, ratings and clocks; update then runs the match clock, the shot clock and the collectible
 * timer, and ends turns that take too long. Turn, score and overtime are kept in coinShoot, so
 * this class reads them there each frame and shows the defending side's keeper and hand. At zero
 * on the match clock, update either ends the match or starts overtime, in which coinShoot calls
 * EndGameWithScore on the next goal. `endrituals` and `MatchStored` keep the result from being
 * counted or sent twice.
 */
#include "botmatch/dungeonKeeper.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "backend/BackendClient.h"
#include "botmatch/VexoKeeper.h"
#include "botmatch/coinShoot.h"
#include "botmatch/vexoBehaviour.h"
#include "core/HandSkin.h"
#include "core/ProfileStore.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"
#include "presentation/AdsManager.h"

namespace tiltaro::botmatch {

namespace {

constexpr float kPromptTime = 1.0f;
constexpr float kBotSeesCollectibleAfter = 1.0f;
constexpr float kBatteryFrameTime = 0.3f;
constexpr float kShootWarning = 3.0f;
constexpr float kNoShotClockBelow = 8.0f;

void setText(Text* t, const std::string& s) {
    if (t) t->setText(s);
}

void showSprite(GameObject* object, const std::string& name) {
    if (!object) return;
    if (auto* s = object->getComponent<SpriteRenderer>()) s->setSprite(name);
}

// Rounds down, so 12.9 gives "12" and -0.2 gives "-1"; the time board clamps its value for that
// reason.
std::string wholeNumber(float value) {
    return std::to_string(static_cast<long long>(std::floor(value)));
}

}  // namespace

dungeonKeeper* dungeonKeeper::Instance(AppContext& app) { return app.instance<dungeonKeeper>(); }

void dungeonKeeper::onDestroy() {
    if (app().instance<dungeonKeeper>() == this) app().setInstance<dungeonKeeper>(nullptr);
}

RosterTable dungeonKeeper::SetBotName() { return makeRoster(); }

// The set-up runs when the object is created so that the bot's shooter and keeper, which read
// BotLeagueType when they start, see the drawn opponent.
void dungeonKeeper::awake() {
    defineOperation("HideGoPrompt", [this] { HideGoPrompt(); });
    defineOperation("CollectibleActiveForBot", [this] { CollectibleActiveForBot(); });
    // Lends out the interfaces answered by the methods at the end of the class. Those look up
    // coinShoot on each call, so it need not exist yet.
    app().registry().lend<core::IMatchFlow>(*this, gameObject().lifeToken());
    app().registry().lend<core::IMatchState>(*this, gameObject().lifeToken());
    setUp();
}

void dungeonKeeper::setUp() {
    IPreferences& prefs = app().prefs();

    if (prefs.hasKey("cachedwins")) CachedWins = prefs.getInt("cachedwins");

    const std::string storedSkin = prefs.hasKey("skincolor") ? prefs.getString("skincolor") : "";
    // A missing skin and an unreadable one both lead to a random draw, but only the unreadable one
    // is logged. The drawn skin is not written back to the preferences.
    std::optional<int> skin = core::parseSkin(storedSkin);
    if (prefs.hasKey("skincolor") && !skin)
        log().warning("Stored skin \"" + storedSkin + "\" is not 1 to 4; drawing one.");
    const int playerSkin = skin ? *skin : core::drawSkin(random());
    showSprite(PlayerHand, core::handResource(playerSkin));
    showSprite(PlayerKeeper, core::fingerResource(playerSkin));
    BotSkin = core::drawSkin(random());
    showSprite(OppoHand, core::handResource(BotSkin));
    showSprite(OppoKeeper, core::fingerResource(BotSkin));

    RandomClass = prefs.getInt("classroom");
    if (Classroom) Classroom->setSprite(core::classroomResource(RandomClass));
    if (DeskOverlay) DeskOverlay->setSprite(core::deskResource(RandomClass));
    if (RandomClass == 2) {
        const Color gold = core::ToColor("FDBB30");
        if (TimeBoard) TimeBoard->color = gold;
        if (OwnPowerUpFill) OwnPowerUpFill->color = gold;
        if (OppoPowerUpFill) OppoPowerUpFill->color = gold;
    }

    OvertimeTriggered = ShotClockStopped = endrituals = MatchStored = TimerStopped = false;
    BotSeesCollectible = callPowerupOnce = false;
    app().setInstance(this);
    CollectibleTimer = 0.0f;
    const auto& v = core::vars(app());
    GameTimer = v.GameTime;
    ShotClockTimer = v.ShootingTime;

    setText(GoPrompt, "GO!!");
    invoke("HideGoPrompt", kPromptTime);
    if (Clatter) Clatter->play();

    myRating = prefs.hasKey("rating") ? core::parseFloatOr(prefs.getString("rating"), 0.0f) : 0.0f;
    if (!std::isfinite(myRating) || myRating < 0.0f) {
        // A broken stored rating must not turn into a huge rating gain sent to the backend.
        log().warning("Stored rating is not a rating; counting it as 0.");
        myRating = 0.0f;
    }
    // Needs myRating, from which the player's level is worked out, and must come before the labels
    // and the rating gain that use the drawn opponent.
    chooseOpponent();

    BotId = "0";
    setText(OpponentName, BotName);
    setText(OpponentLevel, wholeNumber(BotLevel));
    if (BotFlag) BotFlag->setSprite(core::flagResource(BotCountry));
    if (BotBadge) BotBadge->setSprite(core::leagueBadgeResource(BotLeagueType));

    // A fifth of the rating gap, rounded down, and at least 5. A bot at 203 against a player at
    // 100 gives 20.6, so 20; a bot rated below the player still gives 5.
    RatingIncrease = std::floor(std::max((BotRating - myRating) / 5.0f, 5.0f));

    if (auto* ads = presentation::AdsManager::Instance(app()))
        ads->ShowBanner();
    else
        log().warning("No ads manager in the bot match; banner not shown.");
}

void dungeonKeeper::chooseOpponent() {
    IPreferences& prefs = app().prefs();
    Random& rnd = random();
    if (core::profile::isLoggedIn(prefs)) {
        myId = prefs.getString("id");
        myLevel = core::CalculateLevel(wholeNumber(myRating));
        myLeagueType = core::parseIntOr(prefs.getString("league_type"), 0);

        const RosterTable roster = SetBotName();
        // With an empty roster the bot keeps the name and country it already had.
        if (!roster.empty()) {
            const auto& row =
                roster[static_cast<size_t>(rnd.rangeInt(0, static_cast<int>(roster.size())))];
            BotName = row[RosterNicknameColumn];
            BotCountry = row[RosterCountryColumn];
        }
        // Held at 1 or more: a level 1 player can draw 0, which becomes 1.
        BotLevel = static_cast<float>(std::max(rnd.rangeInt(myLevel - 1, myLevel + 1), 1));
        BotRating = static_cast<float>(
            (core::CalculateMinRating(BotLevel + 1.0f) - core::CalculateMinRating(BotLevel)) / 2);
        // Clamped to leagues 0 to 6, so a league 0 player who draws -1 meets a league 0 bot.
        BotLeagueType = std::clamp(rnd.rangeInt(myLeagueType - 1, myLeagueType + 1), 0, 6);
    } else {
        // The same id as BotId, so for a guest WinnerId cannot tell the sides apart. That does no
        // harm because matches are sent for logged-in players only.
        myId = "0";
        myLevel = 1;
        myLeagueType = 0;
        BotName = "Guest_" + std::to_string(std::lround(rnd.rangeFloat(200.0f, 1000.0f)));
        BotRating = 0.0f;
        BotLevel = 1.0f;
        BotCountry = "hqx";
        BotLeagueType = 0;
    }
}

void dungeonKeeper::update() {
    auto& v = core::vars(app());
    const float dt = deltaTime();
    coinShoot* shot = coinShoot::Instance(app());
    const bool finished = shot && shot->MatchFinished;
    const bool overTime = shot && shot->overTime;
    const bool botTurn = shot && shot->inactive;

    // The timer counts only while the collectible is hidden.
    if (!finished && Collectible && !Collectible->activeSelf()) {
        CollectibleTimer += dt;
        // Once the interval has passed the dice are rolled every frame, so the collectible turns
        // up at an unpredictable moment after it. Placing it sets the timer back to 0.
        if (CollectibleTimer >= v.CollectibleAppearInterval && core::RollDice(random())) {
            placeCollectible();
            // Gives the player a second's start before the bot takes notice.
            invoke("CollectibleActiveForBot", kBotSeesCollectibleAfter);
        }
    }

    if (!TimerStopped) GameTimer -= dt;

    // Never shows a negative second in the frame the clock runs out.
    if (!overTime && TimeBoard) TimeBoard->setText(wholeNumber(std::max(GameTimer, 0.0f)));

    if (ShotClockStopped)
        setText(ShotClock, "");
    else
        ShotClockTimer -= dt;

    // Near the end of regular time the shot clock is switched off. This is repeated each frame
    // because a turn change starts it again; overtime is exempt and keeps its shot clock.
    if (GameTimer < kNoShotClockBelow && !overTime) ShotClockStopped = true;

    if (botTurn) {
        setText(ShootPrompt, "");
    } else if (ShotClockTimer <= kShootWarning && !ShotClockStopped) {
        setText(ShootPrompt, "Shoot!");
        if (ShotClock) ShotClock->color = Color::red();
    } else {
        setText(ShootPrompt, "");
        if (ShotClock) ShotClock->color = core::ToColor("FF8C42");
    }

    // Each side ends its turn through its own EndTurn, and the handover behind it resets the
    // clock. Without that reset the turn would change again on the next frame.
    if (ShotClockTimer <= 0.0f) {
        if (botTurn) {
            if (auto* bot = vexoBehaviour::Instance(app())) bot->EndTurn();
        } else if (shot) {
            shot->EndTurn();
        }
    }

    // The turn may have changed just above.
    if (shot && shot->inactive) {
        // BotPowerUp sets callPowerupOnce itself, which limits this to one request until the flag
        // is cleared.
        if (!callPowerupOnce) shot->BotPowerUp();
        if (auto* keeper = VexoKeeper::Instance(app())) keeper->rotatedRandom = false;
        // The defender is the one shown: the player's keeper and hand while the bot shoots, the
        // bot's while the player does.
        setActive(PlayerKeeper, true);
        setActive(PlayerHand, true);
        setActive(OppoKeeper, false);
        setActive(OppoHand, false);
        setText(ShotClock, "");
        // shotPrepared keeps Shoot from being called again on every frame of the bot's turn.
        auto* bot = vexoBehaviour::Instance(app());
        if (!shot->MatchFinished && v.ConnectedToInternet && bot && !bot->shotPrepared)
            bot->Shoot();
    } else if (shot) {
        if (!callPowerupOnce) shot->PlayerPowerUp();
        setActive(PlayerKeeper, false);
        setActive(PlayerHand, false);
        setActive(OppoKeeper, true);
        setActive(OppoHand, true);
        // Rounds up, so 2.3 s left reads "3" and "0" does not show while time remains.
        if (!ShotClockStopped) setText(ShotClock, wholeNumber(std::ceil(ShotClockTimer)));
    }

    // The timer is pinned at 0, so this block runs on every later frame too. Both calls below
    // guard themselves against repeats. A missing shot controller counts as a draw.
    if (GameTimer <= 0.0f) {
        TimerStopped = true;
        GameTimer = 0.0f;
        if (shot && shot->playerScore != shot->vexoScore)
            EndGameWithScore();
        else
            TriggerOvertime();
    }
}

void dungeonKeeper::TriggerOvertime() {
    if (OvertimeTriggered) return;
    setText(TimeBoard, "OVERTIME");
    setText(GoPrompt, "Score to Win!");
    invoke("HideGoPrompt", kPromptTime);
    // From now on update leaves the time board alone, so "OVERTIME" stays on it.
    if (auto* shot = coinShoot::Instance(app())) shot->overTime = true;
    OvertimeTriggered = true;
    // The shot clock was stopped in the last seconds of regular time and has to be started again
    // by hand.
    ShotClockStopped = false;
}

void dungeonKeeper::EndGameWithScore() {
    coinShoot* shot = coinShoot::Instance(app());
    // This and the clock stop come before the endrituals check, so repeated calls from update keep
    // both in force after the result is settled.
    if (shot) shot->MatchFinished = true;
    ShotClockStopped = true;
    if (endrituals) return;

    IPreferences& prefs = app().prefs();
    // Anything but a clear lead for the player counts as a loss, including a missing shot
    // controller.
    const bool won = shot && shot->playerScore > shot->vexoScore;
    if (won) {
        setActive(WinScreenObject, true);
        setText(GoPrompt, "");
        // WinnerId must be set before StoreMatch, which compares it with myId to decide on the
        // rating gain.
        WinnerId = myId;
        ++CachedWins;
    } else {
        setActive(LostScreenObject, true);
        CachedWins = 0;
        WinnerId = BotId;
    }
    prefs.setInt("cachedwins", CachedWins);

    core::IncreaseStreak(prefs, won);

    const bool loggedIn = core::profile::isLoggedIn(prefs);
    if (loggedIn && !MatchStored) StoreMatch();
    setActive(WinScreenOptionals, loggedIn);
    setActive(LostScreenOptionals, loggedIn);

    if (Bell) Bell->play();
    endrituals = true;
}

void dungeonKeeper::StoreMatch() {
    // Set before the conditions are checked, so a match that does not qualify is not tried again
    // either.
    MatchStored = true;
    IPreferences& prefs = app().prefs();
    if (!core::profile::isLoggedIn(prefs) || prefs.getString("randomHostJoin") != "random") return;
    // Only a win changes the rating here. RatingIncrease was already rounded down, so the cast
    // loses nothing.
    if (WinnerId == myId)
        backend::BackendClient::of(app()).increaseRating(myId, static_cast<int>(RatingIncrease));
    sendMatch(WinnerId);
}

// The winner is passed in and not derived from the score, because a forfeit names the bot even
// when the player leads.
void dungeonKeeper::sendMatch(const std::string& winner) {
    coinShoot* shot = coinShoot::Instance(app());
    const float mine = shot ? shot->playerScore : 0.0f;
    const float bots = shot ? shot->vexoScore : 0.0f;
    backend::BackendClient::of(app()).storeMatch(myId, BotId, winner, core::shortNumber(mine),
                                                 core::shortNumber(bots));
}

void dungeonKeeper::Disconnect() {
    // A finished match was reported and counted already; an absence afterwards changes nothing.
    if (endrituals) {
        log().info("Away after the end of the match; nothing to forfeit.");
        return;
    }
    // A guest has no account to report a loss for.
    if (core::profile::isLoggedIn(app().prefs())) sendMatch(BotId);
    app().loadScene(core::scene::kMenu);
}

// Refills the time but does not start a stopped clock; that takes StartShotClock as well.
void dungeonKeeper::ResetShotClock() { ShotClockTimer = core::vars(app()).ShootingTime; }
void dungeonKeeper::StopShotClock() { ShotClockStopped = true; }
void dungeonKeeper::StartShotClock() { ShotClockStopped = false; }
void dungeonKeeper::HideGoPrompt() { setText(GoPrompt, ""); }
void dungeonKeeper::CollectibleActiveForBot() { BotSeesCollectible = true; }

void dungeonKeeper::placeCollectible() {
    const float x = random().rangeFloat(-2.0f, 2.0f);
    const float y = random().rangeFloat(-2.3f, 2.3f);
    ActivateCollectible(x, y);
}

void dungeonKeeper::ActivateCollectible(float x, float y) {
    if (!Collectible) return;
    // Must be active before the animation starts, since the task ends when it finds the object
    // hidden.
    Collectible->setActive(true);
    Collectible->transform().setPosition({x, y, -2.0f});
    startTask(CollectibleAnimation());
    CollectibleTimer = 0.0f;
}

void dungeonKeeper::HideCollectible() {
    setActive(Collectible, false);
    CollectibleTimer = 0.0f;
    BotSeesCollectible = false;
}

Task dungeonKeeper::CollectibleAnimation() {
    while (true) {
        for (const std::string& frame : Battery) {
            showSprite(Collectible, frame);
            co_await seconds(kBatteryFrameTime);
        }
        co_await nextFrame();
        // Checked after a full pass through the frames, so a hidden collectible ends the task with
        // up to one pass of delay. With an empty Battery the loop above does nothing, and this
        // test ends the task after one frame.
        if (!Collectible || !Collectible->activeSelf() || Battery.empty()) co_return;
    }
}

void dungeonKeeper::BackToMenu() { app().loadScene(core::scene::kMenu); }

void dungeonKeeper::ActivateVideoAd() {
    setActive(WinScreenObject, false);
    setActive(LostScreenObject, false);
    if (auto* ads = presentation::AdsManager::Instance(app())) {
        ads->ShowVideo();
    } else {
        log().warning("No ads manager; going back to the menu.");
        // Without ads there is nothing to wait for, and with both end screens hidden the player
        // would be stuck here.
        CloseVideoAd();
    }
}

void dungeonKeeper::CloseVideoAd() { app().loadScene(core::scene::kMenu); }

// No room to leave: the bot match holds nothing beyond its scene.
void dungeonKeeper::LeaveMatch() {}

float dungeonKeeper::goals(core::Side side) const {
    const coinShoot* shot = coinShoot::Instance(app());
    if (!shot) return 0.0f;
    return side == core::Side::Own ? shot->playerScore : shot->vexoScore;
}

core::Side dungeonKeeper::shooter() const {
    const coinShoot* shot = coinShoot::Instance(app());
    // Without a shot controller the turn counts as the player's own.
    return shot && shot->inactive ? core::Side::Opponent : core::Side::Own;
}

bool dungeonKeeper::overtime() const {
    const coinShoot* shot = coinShoot::Instance(app());
    return shot && shot->overTime;
}

bool dungeonKeeper::finished() const {
    const coinShoot* shot = coinShoot::Instance(app());
    return endrituals || (shot && shot->MatchFinished);
}

float dungeonKeeper::ratingGain() const { return RatingIncrease; }

bool dungeonKeeper::powerUpWaiting(core::Side side) const {
    const coinShoot* shot = coinShoot::Instance(app());
    if (!shot) return false;
    return side == core::Side::Own ? shot->powerUpActive : shot->botPowerupActive;
}

const std::string& dungeonKeeper::powerUpName(core::Side side) const {
    // Static because a reference is returned; a local string would be gone by the time the caller
    // reads it.
    static const std::string none;
    const coinShoot* shot = coinShoot::Instance(app());
    if (!shot) return none;
    return side == core::Side::Own ? shot->powerUpName : shot->botPowerupName;
}

void dungeonKeeper::powerUpRolled(core::Side side, std::string name) {
    // A newly rolled power-up replaces one still waiting on the same side. The name must be one of
    // the operations coinShoot defines, since it is invoked as it stands.
    coinShoot* shot = coinShoot::Instance(app());
    if (!shot) return;
    (side == core::Side::Own ? shot->powerUpName : shot->botPowerupName) = std::move(name);
    (side == core::Side::Own ? shot->powerUpActive : shot->botPowerupActive) = true;
}

// Drops only the flag; powerUpName goes on returning the last name rolled.
void dungeonKeeper::powerUpSpent(core::Side side) {
    coinShoot* shot = coinShoot::Instance(app());
    if (!shot) return;
    (side == core::Side::Own ? shot->powerUpActive : shot->botPowerupActive) = false;
}

}  // namespace tiltaro::botmatch
