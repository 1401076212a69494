// The bot match's win screen: final score, and the rating counter and level bar running up by
// the match's rating gain over one second.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tiltaro {
class Text;
class Slider;
class AudioSource;
}  // namespace tiltaro

namespace tiltaro::botmatch {

class WinScreenBot : public Component {
public:
    Text* RatingCounter = nullptr;
    Text* CurrentLevelField = nullptr;
    Text* NextLevelField = nullptr;
    GameObject* LevelUp = nullptr;
    Text* Score = nullptr;
    Slider* LevelSlider = nullptr;
    float MatchRatingGain = 0.0f;
    float CurrentRating = 0.0f;
    float CurrentLevel = 0.0f;
    float CurrentLevelMinRating = 0.0f;
    float NextLevelMinRating = 0.0f;
    float RatingAfterMatch = 0.0f;
    float SliderFinalPosition = 0.0f;
    float SliderStartPosition = 0.0f;
    bool effects = false;
    float elapsed = 0.0f;
    AudioSource* WinHorn = nullptr;

    static WinScreenBot* Instance(AppContext& app);

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void firstShowing();
    bool shownBefore_ = false;
};

}  // namespace tiltaro::botmatch
