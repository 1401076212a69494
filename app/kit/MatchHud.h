// The heads-up display of a match: the match bar in a strip of its own above the desk (the
// opponent's card, the score, the game clock), the opponent's emote bubbles, both power-up
// meters with their glow and reel windows in the side margins, the power-up banner mid-desk and
// the shots-left badge, the turn plate with the shot clock at the bottom, the "Shoot!" prompt and
// the big centre prompt. A MatchHudView keeps the side colours and whose turn it is in view.
// The scene wires the pieces into its mode's components.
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

class MatchHudView;

struct MeterPieces {
    Slider* bar = nullptr;
    Image* fill = nullptr;
    GameObject* glow = nullptr;  // shown while the meter is full
};

struct MatchHud {
    GameObject* canvas = nullptr;  // the screen-filling root every match UI hangs under
    MatchHudView* view = nullptr;
    // Match bar.
    Text* opponentName = nullptr;  // shrinks, then cuts a long name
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
    Text* shotClock = nullptr;        // on the turn plate
    Text* shootPrompt = nullptr;
    Text* bigPrompt = nullptr;  // "GO!!", "Score to Win!"
};

// Builds the canvas and the display on it. The reel windows spin over full meters by
// themselves once the scene's match lends its match state.
MatchHud buildMatchHud(AppContext& app);

}  // namespace tiltaro::app::kit
