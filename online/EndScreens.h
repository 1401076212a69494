// The online match's win and loss screens. Like the bot match's: the horn at every showing; at the
// first one the stored rating and level, and the counter and level bar running over one second
// (a win adds the match's rating gain). The final score is the match just played at every showing,
// a rematch's too.
#pragma once

#include "botmatch/BotEndScreen.h"

namespace tiltaro::online {

class WinScreen : public botmatch::BotEndScreen {
public:
    GameObject* LevelUp = nullptr;
    float MatchRatingGain = 0.0f;
    AudioSource* WinHorns = nullptr;

    static WinScreen* Instance(AppContext& app);
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

protected:
    AudioSource* horn() const override { return WinHorns; }
    float ratingGain() override;
    void ratingShown() override;
};

class LostScreen : public botmatch::BotEndScreen {
public:
    Text* LevelTitle = nullptr;
    AudioSource* LoseHorns = nullptr;

    void onEnable() override;

protected:
    AudioSource* horn() const override { return LoseHorns; }
    void ratingShown() override;
};

}  // namespace tiltaro::online
