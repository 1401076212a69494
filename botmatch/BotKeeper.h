// The bot's keeper: tracks the coin with a league-dependent reaction delay, sometimes dives when
// the player flicks, and feints against the player's counter-attack penalty. The player's frozen-
// keeper power-up holds it still for a turn.
#pragma once

#include "match/Listener.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Task.h"

namespace tiltaro::match {
class Match;
}

namespace tiltaro::botmatch {

class BotKeeper : public Component, public match::Listener {
public:
    struct Def {
        GameObject* coin = nullptr;
    };

    BotKeeper() = default;
    explicit BotKeeper(Def def) : def_(def) {}

    static BotKeeper* Instance(AppContext& app);

    // Strength table by the bot's level (its league + 1).
    static float rotateIntervalFor(float level);
    static float plungeProbabilityFor(float level);

    float rotateInterval() const { return rotateInterval_; }
    float plungeProbability() const { return plungeProbability_; }
    // No dive is in progress.
    bool plungeFinished() const { return plungeFinished_; }
    // The player's counter-attack is lined up and not yet taken.
    bool isPenalty() const { return isPenalty_; }
    float aim() const { return aci_; }
    bool frozen() const;

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    void TurnKeeper();
    // Dives with the league's chance; called on every flick of the player.
    void RollForPlunge();
    void Plunge();

    // --- match::Listener ---
    void turnFrame(match::Side shooter) override;
    void flicked(match::Side shooter, int shotsLeft) override;

private:
    bool connected() const;
    float coinSpeed() const;
    bool penaltyLinedUp() const;
    Task MakeRandomTurns();
    // A dive (endsDive) marks the dive over when its 0.5 s are up; a penalty feint does not.
    Task TurnTowards(float turn, bool endsDive = true);

    Def def_;
    match::Match* match_ = nullptr;
    bool rotated_ = false;
    bool rotatedRandom_ = false;
    Vec3 keeperPos_{};
    float aci_ = 0.0f;
    float rotateInterval_ = 0.2f;
    float rotateTimer_ = 0.0f;
    bool isPenalty_ = false;
    bool plungeFinished_ = true;
    float plungeProbability_ = 65.0f;
};

}  // namespace tiltaro::botmatch
