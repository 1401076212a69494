// The win or the loss screen of a match, every mode's: the horn at every showing, the final score
// of the match just played; at the first showing in the scene the player's stored rating and
// level and the level bar before and after the match's rating gain (a loss gains nothing), then
// the counter and the bar running over one second. A guest has no rating part.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::match {

class EndScreen : public Component {
public:
    struct Def {
        bool win = true;
        Text* ratingCounter = nullptr;
        Text* currentLevel = nullptr;
        Text* nextLevel = nullptr;
        Text* score = nullptr;
        Slider* levelSlider = nullptr;
        GameObject* levelUp = nullptr;  // the win screen's badge when the gain reaches a level
        Text* levelTitle = nullptr;     // the loss screen's "Level Up!" line, where it has one
        AudioSource* horn = nullptr;
    };

    EndScreen() = default;
    explicit EndScreen(Def def) : def_(def) {}

    bool animating() const { return effects_; }
    float ratingGain() const { return gain_; }
    // The level bar before and after the match, 0 to 1 across the current level (past 1: the
    // next level reached).
    float sliderStart() const { return sliderStart_; }
    float sliderFinal() const { return sliderFinal_; }

    void onEnable() override;
    void update() override;

private:
    void writeScore();
    void firstShowing();

    Def def_;
    bool shownBefore_ = false;
    bool effects_ = false;
    float elapsed_ = 0.0f;
    float gain_ = 0.0f;
    float currentRating_ = 0.0f;
    float ratingAfterMatch_ = 0.0f;
    float sliderStart_ = 0.0f;
    float sliderFinal_ = 0.0f;
};

}  // namespace tiltaro::match
