// The heads-up display of a match over the desk: the match bar (the opponent's card, the score,
// the game clock), the opponent's emote bubbles, both power-up meters with their reel windows,
// the power-up banner and shots-left badge, the shot clock with its "Shoot!" prompt and the big
// centre prompt. The scene wires the pieces into its mode's components.
#pragma once

#include <array>

namespace tiltaro {
class AppContext;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::app::kit {

struct MeterPieces {
    Slider* bar = nullptr;
    Image* fill = nullptr;
};

struct MatchHud {
    GameObject* canvas = nullptr;  // the screen-filling root every match UI hangs under
    // Match bar.
    Text* opponentName = nullptr;
    Text* opponentLevel = nullptr;
    Image* opponentFlag = nullptr;
    Image* opponentBadge = nullptr;
    Text* score = nullptr;
    Text* gameClock = nullptr;
    // The opponent's emotes, 1..8, hidden.
    std::array<GameObject*, 8> opponentEmotes{};
    MeterPieces ownMeter, opponentMeter;
    GameObject* banner = nullptr;     // carries a Text: "Double Shot!!" and the others, hidden
    GameObject* shotsLeft = nullptr;  // carries a Text: "x2", hidden
    Text* shotClock = nullptr;
    Text* shootPrompt = nullptr;
    Text* bigPrompt = nullptr;  // "GO!!", "Score to Win!"
};

// Builds the canvas and the display on it. The reel windows spin over full meters by
// themselves once the scene's match lends its match state.
MatchHud buildMatchHud(AppContext& app);

}  // namespace tiltaro::app::kit
