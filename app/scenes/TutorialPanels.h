// The screen-space parts of the tutorial match: the title chip, the prompt, the power-up meter with
// its highlight and the reel window of the four roller strips, and the end screen.
#pragma once

#include <functional>

namespace tiltaro {
class AppContext;
class AudioSource;
class GameObject;
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::app::tutorialscene {

struct Panels {
    GameObject* canvas = nullptr;
    Text* prompt = nullptr;                // "TutorialPrompt", anchored at the screen's centre
    Slider* meter = nullptr;               // "PowerUpSlider", 0 to 100
    GameObject* meterHighlight = nullptr;  // "PowerUpShader", hidden
    GameObject* fastStrip = nullptr;       // the roller strips, hidden
    GameObject* slowStrip = nullptr;
    GameObject* stopStrip = nullptr;    // comes to rest on the counter-attack
    GameObject* stopStripDS = nullptr;  // comes to rest on the double shot
    GameObject* endScreen = nullptr;    // "EndTutorialScreen", hidden
    GameObject* skip = nullptr;         // "SkipTutorialButton", while the first goal is to come
};

struct PanelsDef {
    AudioSource* click = nullptr;
    std::function<void()> onPlay;     // on to the online match
    std::function<void()> onRestart;  // the tutorial again
    std::function<void()> onSkip;     // out of the tutorial from its first page
};

Panels buildPanels(AppContext& app, const PanelsDef& def);

}  // namespace tiltaro::app::tutorialscene
