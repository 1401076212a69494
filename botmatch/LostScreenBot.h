// The bot match's loss screen: final score, and the unchanged rating and level bar.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class Text;
class Slider;
class AudioSource;
}  // namespace tiltaro

namespace tiltaro::botmatch {

class LostScreenBot : public Component {
public:
    Text* RatingCounter = nullptr;
    Text* CurrentLevelField = nullptr;
    Text* NextLevelField = nullptr;
    Text* Score = nullptr;
    Slider* LevelSlider = nullptr;
    float CurrentRating = 0.0f;
    float CurrentLevel = 0.0f;
    float CurrentLevelMinRating = 0.0f;
    float NextLevelMinRating = 0.0f;
    float RatingAfterMatch = 0.0f;
    float SliderFinalPosition = 0.0f;
    float SliderStartPosition = 0.0f;
    bool effects = false;
    float elapsed = 0.0f;
    AudioSource* LoseHorn = nullptr;

    // Not one of the screen's own fields; lets the scene reach it like the other components.
    static LostScreenBot* Instance(AppContext& app);

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void firstShowing();
    bool shownBefore_ = false;
};

}  // namespace tiltaro::botmatch
