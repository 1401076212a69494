// The lesson script of the tutorial match: timed steps that its goals and the energy start. The
// first goal fills the meter halfway, the second fills it up and rolls the counter-attack onto the
// penalty spot, the third brings out the energy, and the energy fills the meter again, rolls the
// double shot and hands the player the keeper; then the end screen. While a step talks the coin
// cannot be picked up.
#pragma once

#include "match/Listener.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::match {
class Match;
}

namespace tiltaro::tutorial {

class TutorialMatch;

class TutorialLesson : public Component, public match::Listener {
public:
    static constexpr Vec2 kPenaltySpot{0.0f, 1.75f};  // the counter-attack

    struct Def {
        GameObject* gesture = nullptr;         // the guide finger
        GameObject* meterHighlight = nullptr;  // a glow over the meter
        Slider* meter = nullptr;               // 0 to 100
        Text* prompt = nullptr;                // anchored at the screen's centre
        GameObject* fastStrip = nullptr;       // the reel's strips
        GameObject* slowStrip = nullptr;
        GameObject* stopStrip = nullptr;    // comes to rest on the counter-attack
        GameObject* stopStripDS = nullptr;  // comes to rest on the double shot
        GameObject* collectible = nullptr;  // the energy
        GameObject* endScreen = nullptr;
        GameObject* hand =
            nullptr;  // the player's hand with the keeper, off the desk until the end
        GameObject* skip = nullptr;  // the way out, until the first goal
    };

    TutorialLesson() = default;
    explicit TutorialLesson(Def def) : def_(def) {}

    static TutorialLesson* Instance(AppContext& app);

    void awake() override;
    void onDestroy() override;

    // The player touched the coin: the guide finger goes, and its flick stroke stops.
    void coinTouched();

    // --- match::Listener ---
    void goalScored(match::Side scorer) override;
    void collectibleTaken(match::Side by) override;

private:
    void setPrompt(const char* text);
    // Moves the prompt to an offset from the screen's centre, y up.
    void movePrompt(Vec2 fromCentreUp);
    void allowFlicks(bool allowed);
    Task FirstScore();
    void ScoreAgain();
    Task SecondScore();
    Task RollPowerup();
    Task ShowCollectible();
    Task Collected();
    Task HandOverTheKeeper();
    Task PowerUpSlide(float start, float finish);
    Task KeeperGesture();

    Def def_;
    TutorialMatch* match_ = nullptr;
};

}  // namespace tiltaro::tutorial
