// What the bot match's win and loss screens share: on every showing the horn; on the first one
// the final score, the player's stored rating and level and the level bar before and after the
// match's rating gain; then the counter and the bar run over one second.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class Text;
class Slider;
class AudioSource;
}  // namespace tiltaro

namespace tiltaro::botmatch {

class BotEndScreen : public Component {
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

    void onEnable() override;
    void update() override;

protected:
    virtual AudioSource* horn() const = 0;
    // The rating this screen adds to the stored one; read at the first showing.
    virtual float ratingGain() { return 0.0f; }
    // After the first showing has filled the rating fields (not for a guest).
    virtual void ratingShown() {}

private:
    void firstShowing();
    bool shownBefore_ = false;
};

}  // namespace tiltaro::botmatch
