// The end screens of a match: a dimmed desk, a panel with the title ribbon, the final score, the
// rating part shown only to logged-in players (the counter, both level badges and the level bar,
// and "LEVEL UP!" on the win screen) and the two buttons. The scene attaches its mode's screen
// component to `root` and wires the texts into it.
#pragma once

#include <functional>
#include <string>

#include "match/view/EndScreen.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class AppContext;
class AudioSource;
class GameObject;
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::app::kit {

struct EndScreenDef {
    std::string name;  // "WinScreen", "LostScreen"
    GameObject* canvas = nullptr;
    std::string title;  // "YOU WIN!", "YOU LOST"
    Color accent{};
    bool levelUpBadge = false;
    AudioSource* click = nullptr;
    std::function<void()> onContinue;
    std::function<void()> onMenu;
};

struct EndScreen {
    GameObject* root = nullptr;       // hidden
    GameObject* optionals = nullptr;  // the rating part
    Text* score = nullptr;
    Text* ratingCounter = nullptr;
    Text* currentLevel = nullptr;
    Text* nextLevel = nullptr;
    Slider* levelSlider = nullptr;
    GameObject* levelUp = nullptr;    // hidden; only with levelUpBadge
    GameObject* guestNote = nullptr;  // shown in the rating part's place when that is hidden
};

EndScreen buildEndScreen(AppContext& app, const EndScreenDef& def);

// The shared end screen's definition over a built one, with its horn (win or lose) on the root.
match::EndScreen::Def endScreenDefOf(const EndScreen& built, bool win);

struct MatchEndScreensDef {
    GameObject* canvas = nullptr;
    AudioSource* click = nullptr;
    std::function<void()> onContinue;
    std::function<void()> onMenu;
    bool levelTitleOnLoss = false;  // the loss screen's "Level Up!" line in its rating part
};

struct MatchEndScreens {
    EndScreen win;
    EndScreen lost;
};

// "WinScreen" and "LostScreen", each with the shared end screen on its root.
MatchEndScreens buildMatchEndScreens(AppContext& app, const MatchEndScreensDef& def);

}  // namespace tiltaro::app::kit
