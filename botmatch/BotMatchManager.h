// The bot match manager (scene 3): dresses the desk, gives the bot a player's identity, runs the
// match model with the bot's rules and times its delays, shows the clocks, prompts and meters,
// the collectible and the end screens, and records the result (win counter, streaks, report).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "botmatch/BotIdentity.h"
#include "core/MatchFlow.h"
#include "core/MatchRules.h"
#include "core/MatchState.h"
#include "match/Match.h"
#include "match/view/Hud.h"
#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
class SpriteRenderer;
}  // namespace tiltaro

namespace tiltaro::botmatch {

class BotMatchManager : public Component,
                        public match::Host,
                        public match::Listener,
                        public core::IMatchFlow,
                        public core::IMatchState {
public:
    // What the scene gives the manager.
    struct Def {
        GameObject* playerKeeper = nullptr;
        GameObject* playerHand = nullptr;
        GameObject* botKeeper = nullptr;
        GameObject* botHand = nullptr;
        GameObject* playerIce = nullptr;  // over the player's keeper
        GameObject* botIce = nullptr;
        GameObject* collectible = nullptr;
        SpriteRenderer* classroom = nullptr;
        SpriteRenderer* deskOverlay = nullptr;
        AudioSource* bell = nullptr;
        AudioSource* clatter = nullptr;
        AudioSource* powerUpSound = nullptr;
        AudioSource* collectibleSound = nullptr;
        match::Hud hud;
        GameObject* winScreen = nullptr;
        GameObject* lostScreen = nullptr;
        GameObject* winOptionals = nullptr;  // shown only to a logged-in player
        GameObject* lostOptionals = nullptr;
    };

    BotMatchManager() = default;
    explicit BotMatchManager(Def def) : def_(std::move(def)) {}
    // The scene creates the manager first, so that it wakes and runs before the desk's and the
    // bot's components, and hands it its pieces once they are built, before the scene wakes.
    void configure(Def def) { def_ = std::move(def); }

    static BotMatchManager* Instance(AppContext& app);

    match::Match& match() { return *match_; }
    const match::Match& match() const { return *match_; }
    const BotIdentity& bot() const { return bot_; }
    const PlayerStanding& player() const { return player_; }
    // Rating the player gains with a win (whole number).
    float ratingGain() const override { return ratingIncrease_; }
    // The bot's strength set exactly (the benchmarks play every league); before the bot's
    // shooter and keeper start.
    void setBotLeague(int league) { bot_.league = league; }
    // The operation a side's rolled power-up takes effect by ("DoubleShot", "BotPenalty", ...).
    static std::string powerUpOperation(match::Side side, match::PowerUp powerUp);

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The end screens' buttons.
    void BackToMenu();
    void ActivateVideoAd();
    void CloseVideoAd() override;
    void LeaveMatch() override;
    // The player stayed away too long: a loss to the bot is reported and the menu loads.
    void Disconnect();

    // --- match::Host ---
    void after(float seconds, match::Timer timer, match::Side side) override;
    bool connected() const override;

    // --- match::Listener ---
    void powerUpTriggered(match::Side side, match::PowerUp powerUp) override;
    void powerUpTookEffect(match::Side side, match::PowerUp powerUp) override;
    void powerUpsCancelled() override;
    void flicked(match::Side shooter, int shotsLeft) override;
    void goalScored(match::Side scorer) override;
    void collectibleShown(float x, float y) override;
    void collectibleTaken(match::Side by) override;
    void overtimeStarted() override;
    void matchFinished(bool ownWin) override;

    // --- core::IMatchState ---
    float goals(core::Side side) const override;
    core::Side shooter() const override;
    bool overtime() const override;
    bool finished() const override;
    bool powerUpWaiting(core::Side side) const override;
    const std::string& powerUpName(core::Side side) const override;

private:
    void dressDesk();
    void standOfThePlayer();
    void showOpponent();
    void showClocks();
    void showTurn();
    void showMeters();
    void storeMatch(const std::string& winner);
    void showPrompt(const std::string& text);

    Def def_;
    std::optional<core::MatchRandom> random_;
    std::optional<match::Match> match_;
    PlayerStanding player_;
    BotIdentity bot_;
    float ratingIncrease_ = 0.0f;
    int cachedWins_ = 0;
    bool matchStored_ = false;
    // The rolled power-ups by their operation names, as the reels read them.
    mutable std::array<std::string, 2> powerUpNames_;
    int botSkin_ = 1;
};

}  // namespace tiltaro::botmatch
