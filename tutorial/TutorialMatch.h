// The tutorial match on its coin: the match model with the tutorial's own rules (one side, no
// clocks, no opponent; the coin held in a box of its own, uncapped, judged at rest only when it
// has stopped more than a second after the flick) and the bot match's flick. It shows a goal on
// the desk (the cheer, the goal sign, the camera shake, the coin back on its spot after 3 s) and
// marks the player as having started the tutorial at once. The lesson follows its match.
#pragma once

#include <functional>
#include <optional>

#include "core/MatchRules.h"
#include "core/ShotMechanics.h"
#include "match/Match.h"
#include "match/view/FlickInput.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Camera;
}

namespace tiltaro::tutorial {

class TutorialMatch : public Component, public match::Host, public match::Listener {
public:
    // Fixed values of the tutorial (not the match's tuning values).
    static constexpr core::DeskBounds kBox{-2.79f, 2.79f, -4.65f, 4.65f};
    static constexpr Vec2 kCoinStart{0.0f, -3.0f};
    static constexpr float kFlickForce = 85.0f;      // per world unit of drag
    static constexpr float kRestCheckAfter = 1.0f;   // seconds after a shot
    static constexpr float kTurnEndGrace = 0.1f;     // no goal counts right after the coin rests
    static constexpr float kReturnAfterGoal = 3.0f;  // the coin goes back on its spot

    struct Def {
        Camera* camera = nullptr;
        GameObject* aimLine = nullptr;   // carries a LineRenderer
        GameObject* goalSign = nullptr;  // carries a core::GoalSign
        // A press on the coin started a drag (the lesson's guide finger goes).
        std::function<void()> coinTouched;
        // Tells the backend that a logged-in player has started the tutorial.
        std::function<void()> reportStarted;
    };

    TutorialMatch() = default;
    explicit TutorialMatch(Def def) : def_(std::move(def)) {}

    static TutorialMatch* Instance(AppContext& app);
    static match::Rules rules();

    match::Match& match() { return *match_; }
    int goals() const { return match_->goals(match::Side::Own); }
    // The coin may be picked up; off while the lesson talks.
    bool flicksAllowed() const { return flicksAllowed_; }
    void allowFlicks(bool allowed) { flicksAllowed_ = allowed; }

    void awake() override;
    void update() override;
    void onTriggerEnter2D(Collider2D& other) override;
    void onTriggerStay2D(Collider2D& other) override;
    void onCollisionEnter2D(const Collision2D& collision) override;
    void onDestroy() override;

    void ShootTheBall(Vec2 shotVector);
    void EndTutorial();  // on to the online match
    void Restart();      // the tutorial again

    // --- match::Host ---
    void after(float seconds, match::Timer timer, match::Side side) override;
    bool connected() const override { return true; }

    // --- match::Listener ---
    void goalScored(match::Side scorer) override;
    void celebrationOver(match::Side conceded) override;

private:
    core::ShotMechanics mechanics() const;
    void showGoalSign(bool shown);

    Def def_;
    std::optional<core::MatchRandom> random_;
    std::optional<match::Match> match_;
    match::FlickInput flick_{kFlickForce};
    bool flicksAllowed_ = true;
};

}  // namespace tiltaro::tutorial
