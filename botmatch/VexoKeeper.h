// The bot's keeper: tracks the coin with a league-dependent reaction delay, sometimes dives when
// the player flicks, and feints against the player's counter-attack penalty.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Task.h"

namespace tiltaro::botmatch {

class VexoKeeper : public Component {
public:
    GameObject* coin = nullptr;
    bool frozen = false;
    bool rotated = false;
    bool rotatedRandom = false;
    Vec3 cursorPos{};
    Vec3 keeperPos{};
    float aci = 0.0f;
    float BotLevel = 1.0f;
    float RotateInterval = 0.2f;
    float RotateTimer = 0.0f;
    bool isPenalty = false;
    bool plungeFinished = true;
    float PlungeProbability = 65.0f;

    static VexoKeeper* Instance(AppContext& app);

    // Strength table by BotLevel (BotLeagueType + 1).
    static float rotateIntervalFor(float botLevel);
    static float plungeProbabilityFor(float botLevel);

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    void TurnKeeper();
    void RollForPlunge();
    void FreezeVexo();
    void UnfreezeVexo();
    void Plunge();
    Task MakeRandomTurns();
    // A dive (endsDive) marks plungeFinished when its 0.5 s are over; a penalty feint does not.
    Task TurnTowards(float turn, bool endsDive = true);

private:
    bool connected();
    float coinSpeed() const;
};

}  // namespace tiltaro::botmatch
