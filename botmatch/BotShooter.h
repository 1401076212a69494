// The bot's shooter: waits a human-looking moment into its turn, picks a target (the
// collectible, the side a frozen keeper leaves open, or a point on the player's goal line away
// from the keeper) and flicks the coin toward it with a league-dependent strength.
#pragma once

#include "match/Listener.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro::match {
class Match;
}

namespace tiltaro::botmatch {

class BotShooter : public Component, public match::Listener {
public:
    struct Def {
        GameObject* coin = nullptr;
        GameObject* keeperTip = nullptr;  // marks the player's keeper; its x decides the aim
        GameObject* collectible = nullptr;
        GameObject* playerIce = nullptr;  // shown while the player's keeper is frozen
    };

    BotShooter() = default;
    explicit BotShooter(Def def) : def_(def) {}

    static BotShooter* Instance(AppContext& app);

    // Strength table by the bot's level (its league + 1), with the default ShotMultiplier.
    static float minShotStrength(int level, float shotMultiplier);
    static float maxShotStrength(int level, float shotMultiplier);
    // Aiming half-width M and keeper band b, hundredths of a world unit.
    static int aimHalfWidth(int level);
    static int keeperBand(int level);

    int level() const { return level_; }
    // The strength drawn for the last flick.
    float shotStrength() const { return strength_; }
    // A flick is on its way this turn.
    bool shotPrepared() const { return shotPrepared_; }
    // The bot keeps its flick for the rest of this turn (a test watching the desk).
    void holdThisTurn() { shotPrepared_ = true; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void Shoot();
    void MakeTheShot();
    Vec2 DecideShotDirection();
    Vec2 ClampShotVector(Vec2 shot) const;

    // --- match::Listener ---
    void turnStarted(match::Side shooter) override;
    void turnFrame(match::Side shooter) override;
    void flicked(match::Side shooter, int shotsLeft) override;

private:
    float coinSpeed() const;

    Def def_;
    match::Match* match_ = nullptr;
    int level_ = 1;
    float strength_ = 0.0f;
    bool shotPrepared_ = false;
};

}  // namespace tiltaro::botmatch
