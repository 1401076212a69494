/*
 * Runs a match against the bot: it owns the match model, feeds it time, and shows its state in the
 * scene. awake builds the model, defines the delayed operations, dresses the desk, kicks off and
 * draws the opponent. After that, update advances the model and redraws clocks, turn and meters,
 * while listener calls handle single events such as goals and power-ups. The model's delays go out
 * through after and come back through timeUp. matchFinished shows the result, stores the win
 * counts and, for a logged-in player, may report the match.
 */
#include "botmatch/BotMatchManager.h"

#include <algorithm>
#include <cmath>

#include "core/HandSkin.h"
#include "core/MatchServices.h"
#include "core/ProfileStore.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "match/view/Looks.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::botmatch {

using match::PowerUp;
using match::Side;
using match::Timer;

namespace {

// Seconds that the "GO!!" and "Score to Win!" prompts stay up before HideGoPrompt clears them.
constexpr float kPromptTime = 1.0f;

// A missing object or renderer is passed over, so a scene may leave out any of the hands and
// keepers.
void showSprite(GameObject* object, const std::string& name) {
    if (!object) return;
    if (auto* s = object->getComponent<SpriteRenderer>()) s->setSprite(name);
}

// Rounds down, also below zero: 41.9 gives "41", but -0.1 gives "-1". Callers that need another
// rounding apply it first, as showClocks does.
std::string wholeNumber(float value) {
    return std::to_string(static_cast<long long>(std::floor(value)));
}

match::Rules botMatchRules(const core::Vars& vars) { return core::matchRules(vars); }

}  // namespace

// Null until the manager's awake has run and again after its onDestroy; the keeper and the emotes
// use this to tell whether the match can still be reached.
BotMatchManager* BotMatchManager::Instance(AppContext& app) {
    return app.instance<BotMatchManager>();
}

// The prefix keeps the two sides' timers apart: both may hold the same power-up, and each delay
// must end its own. awake and after must build the name through this method, or invoke would not
// find the operation.
std::string BotMatchManager::powerUpOperation(Side side, PowerUp powerUp) {
    return (side == Side::Opponent ? "Bot" : "") + std::string(match::nameOf(powerUp));
}

// The set-up runs when the object is created, so that the bot's shooter and keeper, which read
// the bot's league when they start, see the drawn opponent.
void BotMatchManager::awake() {
    app().setInstance(this);
    // Filled before the match, which is constructed with a reference to it.
    random_.emplace(random());
    match_.emplace(botMatchRules(core::vars(app())), *this, *random_);
    match_->subscribe(*this);
    // Makes the callback for one timer and side. The values are copied into the inner function
    // because it runs long after awake has returned.
    auto timeUp = [this](Timer t, Side s) { return [this, t, s] { match_->timeUp(t, s); }; };
    // These timers have one operation each with a fixed side, so the side passed to after does not
    // reach timeUp for them. Only the power-up timers carry it, through their names.
    defineOperation("resetGetOffMyHands", timeUp(Timer::TurnGrace, Side::Own));
    defineOperation("resetPositionAfterGoal", timeUp(Timer::GoalCelebration, Side::Own));
    defineOperation("UpdateSlider", timeUp(Timer::HitCredit, Side::Own));
    defineOperation("CollectibleActiveForBot", timeUp(Timer::CollectibleSeen, Side::Opponent));
    for (Side side : {Side::Own, Side::Opponent})
        for (PowerUp p : {PowerUp::DoubleShot, PowerUp::Penalty, PowerUp::FreezeKeeper})
            defineOperation(powerUpOperation(side, p), timeUp(Timer::PowerUp, side));
    defineOperation("HideGoPrompt", [this] { showPrompt(""); });
    app().registry().lend<core::IMatchFlow>(*this, gameObject().lifeToken());
    app().registry().lend<core::IMatchState>(*this, gameObject().lifeToken());

    IPreferences& prefs = app().prefs();
    if (prefs.hasKey("cachedwins")) cachedWins_ = prefs.getInt("cachedwins");
    dressDesk();
    // Comes after the operations are defined, since the model asks for its delays through after,
    // which invokes them by name.
    match_->kickOff(Side::Own);
    showPrompt("GO!!");
    invoke("HideGoPrompt", kPromptTime);
    if (def_.clatter) def_.clatter->play();
    // The order matters from here: the standing feeds the draw of the bot, and both ratings feed
    // the gain. Drawing first would treat a logged-in player as a guest.
    standOfThePlayer();
    bot_ = drawBotIdentity(player_, random());
    // drawBotIdentity leaves the skin at its default, so the one dressDesk has already put on the
    // desk is copied in.
    bot_.skin = botSkin_;
    showOpponent();
    // Fixed before play from the ratings at the start; matchFinished reports this value and does
    // not work it out again.
    ratingIncrease_ = match_->rules().ratingGain(bot_.rating, player_.rating);
    setTextOn(def_.hud.score, "0-0");
    setActive(def_.playerIce, false);
    setActive(def_.botIce, false);

    if (auto* p = app().registry().find<core::IMatchPresentation>()) {
        p->showBanner();
        // As in an online match: the music must not tell the player the opponent is a bot.
        p->fadeOutMenuMusic();
    } else {
        log().warning("No ads in the bot match; banner not shown.");
    }
}

void BotMatchManager::onDestroy() {
    // Cleared only if this object is still the registered one, so that a manager registered later
    // is not removed by the end of an earlier one.
    if (app().instance<BotMatchManager>() == this) app().setInstance<BotMatchManager>(nullptr);
}

// Hands and keepers in the stored skin (or a drawn one), the bot's in a drawn skin; the classroom
// of the last online match.
void BotMatchManager::dressDesk() {
    IPreferences& prefs = app().prefs();
    const std::string stored = prefs.hasKey("skincolor") ? prefs.getString("skincolor") : "";
    std::optional<int> skin = core::parseSkin(stored);
    if (prefs.hasKey("skincolor") && !skin)
        log().warning("Stored skin \"" + stored + "\" is not 1 to 4; drawing one.");
    // A drawn skin is used for this match only and is not written back to the preferences.
    const int playerSkin = skin ? *skin : core::drawSkin(random());
    showSprite(def_.playerHand, core::handResource(playerSkin));
    showSprite(def_.playerKeeper, core::fingerResource(playerSkin));
    botSkin_ = core::drawSkin(random());
    showSprite(def_.botHand, core::handResource(botSkin_));
    showSprite(def_.botKeeper, core::fingerResource(botSkin_));

    const int classroom = prefs.getInt("classroom");
    match::dressClassroom(classroom, def_.classroom, def_.deskOverlay, def_.hud.gameClock);
}

void BotMatchManager::standOfThePlayer() {
    IPreferences& prefs = app().prefs();
    float rating =
        prefs.hasKey("rating") ? core::parseFloatOr(prefs.getString("rating"), 0.0f) : 0.0f;
    // The finite test is needed beside the sign test: NaN is not less than 0 and would pass it.
    if (!std::isfinite(rating) || rating < 0.0f) {
        // A broken stored rating must not turn into a huge rating gain sent to the backend.
        log().warning("Stored rating is not a rating; counting it as 0.");
        rating = 0.0f;
    }
    player_.rating = rating;
    player_.loggedIn = core::profile::isLoggedIn(prefs);
    // A guest keeps the defaults, id "0" and league 0.
    if (player_.loggedIn) {
        player_.id = prefs.getString("id");
        player_.league = core::parseIntOr(prefs.getString("league_type"), 0);
    }
}

void BotMatchManager::showOpponent() {
    setTextOn(def_.hud.opponentName, bot_.name);
    setTextOn(def_.hud.opponentLevel, wholeNumber(bot_.level));
    // The flag and the badge are optional in the scene. For a guest bot they show the default
    // country and league 0.
    if (def_.hud.opponentFlag) def_.hud.opponentFlag->setSprite(core::flagResource(bot_.country));
    if (def_.hud.opponentBadge)
        def_.hud.opponentBadge->setSprite(core::leagueBadgeResource(bot_.league));
}

void BotMatchManager::update() {
    // The model moves first, so the clocks, keepers and meters below show the state of this frame
    // and not of the one before.
    match_->advance(deltaTime());
    showClocks();
    showTurn();
    showMeters();
}

void BotMatchManager::showClocks() {
    // In overtime the clock text is left alone; otherwise the "OVERTIME" that overtimeStarted
    // writes would be overwritten in the next frame.
    const match::Match& m = *match_;
    // Never a negative second in the frame the clock runs out.
    if (!m.overtime()) setTextOn(def_.hud.gameClock, wholeNumber(std::max(m.gameClock(), 0.0f)));
    const bool ownTurn = m.shooter() == Side::Own;
    Text* clock = def_.hud.shotClock;
    // Rounded up, so 4.2 seconds left shows 5 and the last fraction still shows 1. The field is
    // blank while the bot shoots or the clock is stopped.
    setTextOn(clock, ownTurn && !m.shotClockStopped() ? wholeNumber(std::ceil(m.shotClock())) : "");
    const bool warn = ownTurn && m.shootWarning();
    setTextOn(def_.hud.shootPrompt, warn ? "Shoot!" : "");
    if (clock) clock->color = match::shotClockColor(warn);
}

// The defending side's keeper and hand are on the desk, the shooting side's are not.
void BotMatchManager::showTurn() {
    const bool botShoots = match_->shooter() == Side::Opponent;
    setActive(def_.playerKeeper, botShoots);
    setActive(def_.playerHand, botShoots);
    setActive(def_.botKeeper, !botShoots);
    setActive(def_.botHand, !botShoots);
}

void BotMatchManager::showMeters() {
    for (Side side : {Side::Own, Side::Opponent}) {
        const match::MeterPieces& p =
            side == Side::Own ? def_.hud.ownMeter : def_.hud.opponentMeter;
        // Read afresh each frame, so a meter that empties also loses its glow without an event.
        const match::Meter& m = match_->meter(side);
        if (p.bar) p.bar->setValue(m.value());
        if (p.glow) p.glow->setActive(m.full());
    }
}

void BotMatchManager::showPrompt(const std::string& text) { setTextOn(def_.hud.bigPrompt, text); }

// --- the model's delays and connection ------------------------------------------------------

void BotMatchManager::after(float seconds, Timer timer, Side side) {
    // Turns a delay the model asks for into a named operation; when it runs, timeUp hands the same
    // timer back to the model.
    switch (timer) {
        case Timer::TurnGrace: invoke("resetGetOffMyHands", seconds); break;
        case Timer::GoalCelebration: invoke("resetPositionAfterGoal", seconds); break;
        case Timer::HitCredit: invoke("UpdateSlider", seconds); break;
        case Timer::PowerUp:
            // The name depends on the power-up the side holds now, so the model must have set it
            // before asking for the delay. With none held nothing is scheduled.
            if (auto p = match_->powerUp(side)) invoke(powerUpOperation(side, *p), seconds);
            break;
        case Timer::CollectibleSeen: invoke("CollectibleActiveForBot", seconds); break;
    }
}

bool BotMatchManager::connected() const { return core::vars(app()).ConnectedToInternet; }

// --- what the match tells --------------------------------------------------------------------

void BotMatchManager::powerUpTriggered(Side, PowerUp) {
    if (def_.powerUpSound) def_.powerUpSound->play();
}

void BotMatchManager::powerUpTookEffect(Side side, PowerUp powerUp) {
    setActive(def_.hud.banner, true);
    setTextOn(def_.hud.banner, std::string(match::bannerOf(powerUp)));
    // Only a double shot turns the shot counter on; the other power-ups show just the banner.
    if (powerUp == PowerUp::DoubleShot) {
        setActive(def_.hud.shotsLeft, true);
        setTextOn(def_.hud.shotsLeft, "x2");
    }
    // The ice lies over the keeper of the other side.
    if (powerUp == PowerUp::FreezeKeeper)
        setActive(side == Side::Own ? def_.botIce : def_.playerIce, true);
}

void BotMatchManager::powerUpsCancelled() {
    // Clears the display of both sides at once, whichever of them had the power-up.
    setTextOn(def_.hud.shotsLeft, "");
    setActive(def_.hud.shotsLeft, false);
    setActive(def_.hud.banner, false);
    setActive(def_.playerIce, false);
    setActive(def_.botIce, false);
}

void BotMatchManager::flicked(Side, int shotsLeft) {
    // Written on every flick, so after the first of two shots "x2" is replaced by the number left.
    setTextOn(def_.hud.shotsLeft, "x" + std::to_string(shotsLeft));
}

void BotMatchManager::goalScored(Side) {
    // Both totals are read from the match again, so it does not matter which side scored. The
    // player's goals come first: 2-1 means the player leads.
    setTextOn(def_.hud.score,
              core::shortNumber(static_cast<float>(match_->goals(Side::Own))) + "-" +
                  core::shortNumber(static_cast<float>(match_->goals(Side::Opponent))));
}

void BotMatchManager::collectibleShown(float x, float y) {
    GameObject* c = def_.collectible;
    // Without a collectible object the event is dropped and only the model knows of it.
    if (!c) return;
    c->setActive(true);
    c->transform().setPosition({x, y, -2.0f});
}

void BotMatchManager::collectibleTaken(Side) {
    if (def_.collectibleSound) def_.collectibleSound->play();
    setActive(def_.collectible, false);
}

void BotMatchManager::overtimeStarted() {
    setTextOn(def_.hud.gameClock, "OVERTIME");
    showPrompt("Score to Win!");
    // Uses the same operation as the kick-off prompt, so the text goes after one second while the
    // clock keeps saying "OVERTIME".
    invoke("HideGoPrompt", kPromptTime);
}

void BotMatchManager::matchFinished(bool won) {
    IPreferences& prefs = app().prefs();
    if (won) {
        setActive(def_.winScreen, true);
        showPrompt("");
        // Counts wins in a row against the bot: a stored 4 becomes 5 after a win and 0 after a
        // loss.
        ++cachedWins_;
    } else {
        setActive(def_.lostScreen, true);
        cachedWins_ = 0;
    }
    prefs.setInt("cachedwins", cachedWins_);
    core::IncreaseStreak(prefs, won);

    const bool loggedIn = core::profile::isLoggedIn(prefs);
    // The flag is set before anything is sent, so a second call cannot report the match or add the
    // rating again. Guests are not reported.
    if (loggedIn && !matchStored_) {
        matchStored_ = true;
        // The result and the rating are sent only when the stored join mode is "random"; the flag
        // above is set either way.
        if (prefs.getString("randomHostJoin") == "random") {
            const std::string winner = won ? player_.id : bot_.id;
            auto* results = app().registry().find<core::IMatchResults>();
            // The gain is cut to a whole number, 12.9 to 12, and added only for a win. A loss is
            // stored without any change of rating from here.
            if (results && won)
                results->increaseRating(player_.id, static_cast<int>(ratingIncrease_));
            storeMatch(winner);
        }
    }
    setActive(def_.winOptionals, loggedIn);
    setActive(def_.lostOptionals, loggedIn);
    if (def_.bell) def_.bell->play();
}

void BotMatchManager::storeMatch(const std::string& winner) {
    auto* results = app().registry().find<core::IMatchResults>();
    // Tested here as well because Disconnect calls this directly, without the lookup in
    // matchFinished.
    if (!results) {
        log().warning("No backend client; the bot match result is not sent.");
        return;
    }
    // The goals follow the order of the ids, player first and bot second. drawBotIdentity sets no
    // id, so the bot is reported, also as winner, with the default "0".
    results->storeMatch({player_.id, bot_.id, winner,
                         core::shortNumber(static_cast<float>(match_->goals(Side::Own))),
                         core::shortNumber(static_cast<float>(match_->goals(Side::Opponent)))});
}

// --- leaving --------------------------------------------------------------------------------

void BotMatchManager::Disconnect() {
    // A finished match was reported and counted already; an absence afterwards changes nothing.
    if (match_->finished()) {
        log().info("Away after the end of the match; nothing to forfeit.");
        return;
    }
    // A guest has no account to report a loss for.
    if (core::profile::isLoggedIn(app().prefs())) storeMatch(bot_.id);
    app().loadScene(core::scene::kMenu);
}

void BotMatchManager::BackToMenu() { app().loadScene(core::scene::kMenu); }

void BotMatchManager::ActivateVideoAd() {
    // Both result screens go first, so neither lies under the ad.
    setActive(def_.winScreen, false);
    setActive(def_.lostScreen, false);
    if (auto* p = app().registry().find<core::IMatchPresentation>()) {
        p->showInterstitial();
    } else {
        log().warning("No ads; going back to the menu.");
        // With no ad there is nothing to close, so the way back is taken at once; otherwise the
        // player would be left in a scene with its result screens hidden.
        CloseVideoAd();
    }
}

void BotMatchManager::CloseVideoAd() { app().loadScene(core::scene::kMenu); }

// No room to leave: the bot match holds nothing beyond its scene.
void BotMatchManager::LeaveMatch() {}

// --- the match as the shared views read it ---------------------------------------------------

namespace {
// The shared views and the match model each have their own Side type; this maps one to the other,
// and anything but Own becomes Opponent.
Side sideOf(core::Side s) { return s == core::Side::Own ? Side::Own : Side::Opponent; }
}  // namespace

float BotMatchManager::goals(core::Side side) const {
    return static_cast<float>(match_->goals(sideOf(side)));
}

core::Side BotMatchManager::shooter() const {
    return match_->shooter() == Side::Own ? core::Side::Own : core::Side::Opponent;
}

bool BotMatchManager::overtime() const { return match_->overtime(); }
bool BotMatchManager::finished() const { return match_->finished(); }

bool BotMatchManager::powerUpWaiting(core::Side side) const {
    return match_->powerUpWaiting(sideOf(side));
}

const std::string& BotMatchManager::powerUpName(core::Side side) const {
    const Side s = sideOf(side);
    // The method returns a reference, so the text needs a place that outlives the call. One slot
    // per side means that asking for the bot's name leaves the player's intact; the next call for
    // the same side overwrites it.
    std::string& name = powerUpNames_[match::index(s)];
    const auto p = match_->powerUp(s);
    // Gives the name with its "Bot" prefix for the opponent, or an empty text when the side holds
    // no power-up.
    name = p ? powerUpOperation(s, *p) : std::string();
    return name;
}

}  // namespace tiltaro::botmatch
