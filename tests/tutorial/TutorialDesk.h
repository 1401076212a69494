// The tutorial scene on the shared headless client, entered from the menu as a player's first
// random match enters it, with the tutorial's pieces at hand.
#pragma once

#include "HeadlessClient.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Widgets.h"
#include "tutorial/GuideFinger.h"
#include "tutorial/TutorialKeeper.h"
#include "tutorial/TutorialLesson.h"
#include "tutorial/TutorialMatch.h"

namespace tiltaro::testing {

class TutorialDesk : public HeadlessClient {
public:
    static ClientOptions tutorialOptions(ClientOptions o) {
        o.scene = core::scene::kTutorial;
        return o;
    }
    explicit TutorialDesk(ClientOptions options = {})
        : HeadlessClient(tutorialOptions(std::move(options))) {
        step();
    }

    tutorial::TutorialMatch& shot() { return *tutorial::TutorialMatch::Instance(app); }
    match::Match& match() { return shot().match(); }
    int goals() { return shot().goals(); }
    tutorial::GuideFinger& guide() { return *tutorial::GuideFinger::Instance(app); }
    GameObject& coin() { return shot().gameObject(); }
    Rigidbody2D& body() { return *coin().getComponent<Rigidbody2D>(); }
    Vec2 coinAt() { return coin().transform().position().xy(); }
    std::string prompt() { return object("TutorialPrompt")->getComponent<Text>()->text; }
    float meter() { return object("PowerUpSlider")->getComponent<Slider>()->value(); }
    bool on(GameObject* o) { return o && o->activeInHierarchy(); }

    void placeCoin(Vec2 at) {
        coin().transform().setPosition({at.x, at.y, -4.0f});
        body().setVelocity({});
        body().setAngularVelocity(0.0f);
    }
    // A firm flick from where the coin lies toward `to`.
    void flickTo(Vec2 to) { flick(coinAt(), to); }
    // Slides the coin at rest into the top goal, as a goal scored by whatever shot.
    void pushIntoTopGoal() {
        placeCoin({0.0f, 4.2f});
        body().setVelocity({0.0f, 6.0f});
    }
};

}  // namespace tiltaro::testing
