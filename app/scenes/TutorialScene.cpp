#include "app/scenes/TutorialScene.h"

#include <string>

#include "app/kit/ConnectionWarning.h"
#include "app/kit/DeskBuilder.h"
#include "app/kit/DeskLayout.h"
#include "app/scenes/TutorialPanels.h"
#include "backend/InternetChecker.h"
#include "backend/TutorialReports.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/render/SpriteRenderer.h"
#include "tutorial/GuideFinger.h"
#include "tutorial/TutorialKeeper.h"
#include "tutorial/TutorialLesson.h"
#include "tutorial/TutorialMatch.h"

namespace tiltaro::app {

namespace {

using tutorial::TutorialLesson;
using tutorial::TutorialMatch;

// Where the player's hand and keeper lie in the last lesson, as the group the lesson moves; until
// then the group waits this far below, out of the camera's view.
constexpr Vec3 kHandInPlay{-0.13f, -5.5f, -2.0f};
constexpr float kHandAwayBelow = 6.0f;
// The energy lies off the coin's straight line, so the stroke to it reads as a new move.
constexpr Vec3 kEnergyAt{1.1f, 0.4f, -2.0f};
// The guide finger's tip sits a little up and to the left of the point the guide moves: the flick
// stroke starts at the coin's lower edge and the energy stroke ends at the energy's, so the hand
// under the tip never hides what it points at.
constexpr Vec2 kGuideSize{0.95f, 1.33f};
constexpr Vec2 kGuidePivot{0.745f, 0.867f};
constexpr int kOrderGuide = desk::kOrderGoalSign + 1;

GameObject& buildHandGroup(AppContext& app, kit::Desk& d) {
    GameObject& hand = app.createObject("Hand");
    hand.transform().localPosition = kHandInPlay;
    d.bottomHand->setParent(&hand, true);
    d.bottomKeeper->setParent(&hand, true);
    hand.transform().localPosition = {kHandInPlay.x, kHandInPlay.y - kHandAwayBelow, kHandInPlay.z};
    return hand;
}

GameObject& buildGuideFinger(AppContext& app) {
    GameObject& guide = app.createObject("Gesture");
    guide.transform().localPosition = {0.28f, -3.4f, -2.0f};
    auto& sprite = guide.addComponent<SpriteRenderer>();
    sprite.sprite = "tutorial/guidefinger";
    sprite.size = kGuideSize;
    sprite.pivot = kGuidePivot;
    sprite.sortingOrder = kOrderGuide;
    return guide;
}

}  // namespace

void buildTutorialScene(AppContext& app) {
    kit::Desk desk = kit::buildDesk(app);
    // No opponent: the far hand and keeper stay off the desk.
    desk.topHand->setActive(false);
    desk.topKeeper->setActive(false);
    GameObject& hand = buildHandGroup(app, desk);
    desk.bottomKeeper->addComponent<tutorial::TutorialKeeper>(
        tutorial::TutorialKeeper::Def{.camera = desk.camera});

    // The coin's first sound is the goal's cheer, its second the flick.
    if (auto sounds = desk.coin->getComponents<AudioSource>(); !sounds.empty()) {
        sounds[0]->clip = "sounds/cheer";
        sounds[0]->volume = 1.0f;
    }
    desk.collectible->transform().localPosition = kEnergyAt;

    GameObject& guide = buildGuideFinger(app);
    app.createObject("TutorialManager")
        .addComponent<tutorial::GuideFinger>(tutorial::GuideFinger::Def{.gesture = &guide});

    auto& shot = desk.coin->addComponent<TutorialMatch>(TutorialMatch::Def{
        .camera = desk.camera,
        .aimLine = desk.aimLine,
        .goalSign = desk.goalSign,
        .coinTouched =
            [&app] {
                if (auto* lesson = TutorialLesson::Instance(app)) lesson->coinTouched();
            },
        .reportStarted = [&app,
                          coin = desk.coin] { backend::SetMatchTutored(app, coin->lifeToken()); }});
    tutorialscene::Panels panels =
        tutorialscene::buildPanels(app, {.click = desk.click,
                                         .onPlay = [&shot] { shot.EndTutorial(); },
                                         .onRestart = [&shot] { shot.Restart(); },
                                         .onSkip = [&shot] { shot.EndTutorial(); }});
    app.createObject("TutorialLesson")
        .addComponent<TutorialLesson>(TutorialLesson::Def{.gesture = &guide,
                                                          .meterHighlight = panels.meterHighlight,
                                                          .meter = panels.meter,
                                                          .prompt = panels.prompt,
                                                          .fastStrip = panels.fastStrip,
                                                          .slowStrip = panels.slowStrip,
                                                          .stopStrip = panels.stopStrip,
                                                          .stopStripDS = panels.stopStripDS,
                                                          .collectible = desk.collectible,
                                                          .endScreen = panels.endScreen,
                                                          .hand = &hand,
                                                          .skip = panels.skip});

    // The lesson needs no connection: offline or slow, the warning shows and the lesson goes on.
    kit::buildConnectionCheck(app).checker->needsConnection = false;
}

}  // namespace tiltaro::app
