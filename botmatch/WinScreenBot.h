// The bot match's win screen: final score, and the rating counter and level bar running up by
// the match's rating gain over one second; a level-up badge when the gain reaches the next level.
#pragma once

#include "botmatch/BotEndScreen.h"
#include "platform/engine/GameObject.h"

namespace tiltaro::botmatch {

class WinScreenBot : public BotEndScreen {
public:
    GameObject* LevelUp = nullptr;
    float MatchRatingGain = 0.0f;
    AudioSource* WinHorn = nullptr;

    static WinScreenBot* Instance(AppContext& app);

    void awake() override;

protected:
    AudioSource* horn() const override { return WinHorn; }
    float ratingGain() override;
    void ratingShown() override;
};

}  // namespace tiltaro::botmatch
