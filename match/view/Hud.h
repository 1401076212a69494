// The heads-up display of a match, one set of pieces and names for every mode: the match bar
// (the opponent's card, the score, the game clock), the opponent's emote bubbles, both power-up
// meters, the power-up banner and the shots-left badge, the shot clock on the turn plate, the
// "Shoot!" prompt and the big centre prompt. The scene builds it; the mode fills it.
#pragma once

#include <array>

namespace tiltaro {
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::match {

struct MeterPieces {
    Slider* bar = nullptr;
    Image* fill = nullptr;
    GameObject* glow = nullptr;  // shown while the meter is full
};

struct Hud {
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

}  // namespace tiltaro::match
