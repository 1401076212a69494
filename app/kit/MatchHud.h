// The heads-up display of a match: the match bar in a strip of its own above the desk (the
// opponent's card, the score, the game clock), the opponent's emote bubbles, both power-up
// meters with their glow and reel windows in the side margins, the power-up banner mid-desk and
// the shots-left badge, the turn plate with the shot clock at the bottom, the "Shoot!" prompt and
// the big centre prompt. A match::HudView keeps the side colours and whose turn it is in view.
// The scene wires the pieces into its mode's components.
#pragma once

#include "match/view/Hud.h"

namespace tiltaro::match {
class HudView;
}

namespace tiltaro {
class AppContext;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::app::kit {

using match::MeterPieces;

struct MatchHud : match::Hud {
    GameObject* canvas = nullptr;  // the screen-filling root every match UI hangs under
    match::HudView* view = nullptr;
};

// Builds the canvas and the display on it. The reel windows spin over full meters by
// themselves once the scene's match lends its match state.
MatchHud buildMatchHud(AppContext& app);

}  // namespace tiltaro::app::kit
