// Builds the desk every match scene plays on, from DeskLayout: camera, classroom and desk art,
// rails and paper goals, both hands with their solid fingers and hands areas, both keepers with
// their ice, the coin with its body and sounds, the aim line, the goal sign and the collectible.
// The scene attaches its mode's behaviours to the pieces afterwards. The bottom side is the one
// the camera shows at the bottom (the player's in the bot match).
#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace tiltaro {
class AppContext;
class AudioSource;
class Camera;
class GameObject;
class SpriteRenderer;
}  // namespace tiltaro

namespace tiltaro::app::kit {

struct Desk {
    Camera* camera = nullptr;
    SpriteRenderer* classroom = nullptr;
    SpriteRenderer* deskOverlay = nullptr;
    GameObject* sounds = nullptr;           // holds the match's own sounds
    GameObject* ambience = nullptr;         // the classroom's sound, tag "ambientsounds"
    AudioSource* click = nullptr;           // the UI click
    GameObject* bottomHand = nullptr;       // "PlayerHand"
    GameObject* topHand = nullptr;          // "OppoHand"
    GameObject* bottomKeeper = nullptr;     // "PlayerKeeper"
    GameObject* bottomKeeperTip = nullptr;  // marks the tip of the bottom keeper
    GameObject* topKeeper = nullptr;        // "OppoKeeper"
    GameObject* bottomIce = nullptr;        // over the bottom keeper, hidden ("MyIce"), its sound
    GameObject* topIce = nullptr;           // over the top keeper, hidden ("VexoIce"), its sound
    GameObject* coin = nullptr;             // tagged "coin": body, collider, slide and shot sounds
    GameObject* aimLine = nullptr;          // carries a LineRenderer, hidden
    GameObject* goalSign = nullptr;         // carries a core::GoalSign, hidden
    GameObject* collectible =
        nullptr;  // tagged "collectible", hidden; its battery fills when shown
};

struct DeskOptions {
    // Both hands lie on the desk; a mode whose hands come from elsewhere (the online match places
    // each player's own) leaves them out.
    bool hands = true;
};

Desk buildDesk(AppContext& app, DeskOptions options = {});

// A hand lying on the desk with its wrist at `wrist`: the picture, five solid fingers tagged
// "goal" (thumb, index, middle, ring, little, in that order among its children) and the hands-area
// trigger under it, the sixth child.
GameObject& buildHand(AppContext& app, std::string name, Vec3 wrist, float rotation);

// A sound source on `o` playing `clip`.
AudioSource& addSound(GameObject& o, std::string clip, float volume = 1.0f);

// The battery frames of the collectible, in the order they play.
inline constexpr int kBatteryFrames = 5;

}  // namespace tiltaro::app::kit
