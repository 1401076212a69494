// The bot shooter: waits a human-looking moment, picks a target, flicks the coin with a
// league-dependent strength, ends its turn once the coin rests, and shows emotes on goals.
#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace tiltaro::botmatch {

class vexoBehaviour : public Component {
public:
    GameObject* coin = nullptr;
    float coinWait = 0.0f;
    float shotStrength = 0.0f;
    bool shotPrepared = false;
    bool shotMade = false;
    int doubleShot = 1;
    GameObject* KeeperPosition = nullptr;
    GameObject* Collectible = nullptr;
    int VexoLevel = 1;
    GameObject* MyIce = nullptr;
    GameObject* ShotsLeft = nullptr;  // carries a Text
    GameObject* Smiley1 = nullptr;
    GameObject* Smiley2 = nullptr;
    GameObject* Smiley3 = nullptr;
    GameObject* Smiley4 = nullptr;
    GameObject* Smiley5 = nullptr;
    GameObject* Smiley6 = nullptr;
    GameObject* Smiley7 = nullptr;
    GameObject* Smiley8 = nullptr;
    int Smiley = 0;

    static vexoBehaviour* Instance(AppContext& app);

    // Strength table by VexoLevel (BotLeagueType + 1), with the default ShotMultiplier.
    static float minShotStrength(int vexoLevel, float shotMultiplier);
    static float maxShotStrength(int vexoLevel, float shotMultiplier);
    // Aiming half-width M and keeper band b, hundredths of a world unit.
    static int aimHalfWidth(int vexoLevel);
    static int keeperBand(int vexoLevel);

    void awake() override;
    void start() override;
    void update() override;

    void Shoot();
    void MakeTheShot();
    Vec2 DecideShotDirection();
    Vec2 ClampShotVector(Vec2 Sht) const;
    void ShootTheBall(Vec2 shotVector);
    void EndTurn();
    void SendSmiley(std::string_view type, float probability);
    void ActivateSmiley(int number);
    void HideSmiley();

private:
    GameObject* smiley(int number) const;
};

}  // namespace tiltaro::botmatch
