// Where everything of the bot-match desk sits and how the coin feels, in one table. World units,
// y toward the bot's goal; UI values are pixels of the 900 x 1600 reference.
#pragma once

#include "platform/engine/Math.h"

namespace tiltaro::app::desk {

// --- camera and art -------------------------------------------------------------------------
inline constexpr Vec3 kCameraPosition{0.0f, -0.175f, -10.0f};  // centres the desk art on screen
inline constexpr float kCameraSize = 6.1f;  // half-height; the desk fills the portrait frame
inline constexpr Vec2 kClassroomSize{7.2f, 12.8f};  // covers the whole visible area behind the desk
inline constexpr Vec2 kDeskSize{6.0f, 10.6f};       // the desk art, its top spans x +-2.91
inline constexpr Vec2 kDeskCentre{0.0f, -0.175f};   // same centre as the camera

// --- coin and its physics -------------------------------------------------------------------
inline constexpr float kCoinRadius = 0.25f;            // the coin art's rim
inline constexpr Vec3 kCoinStart{0.0f, -3.0f, -4.0f};  // the player's kick-off spot
// A quarter-screen drag (3.05 units x 85 = 259 N over one 1/60 s step) gives 10.5 u/s, a
// half-screen drag (518 N) reaches the 21 u/s cap: dv = F / 60 / m.
inline constexpr float kCoinMass = 0.41f;
// Exponential damping: 21 u/s falls to 0.1 u/s in ln(210) / 1.55 = 3.45 s, a medium shot rests
// in about 3 s, so a turn ends soon after its 3 s wait.
inline constexpr float kCoinLinearDrag = 1.55f;
inline constexpr float kCoinAngularDrag = 2.0f;  // the spin dies with the slide
inline constexpr float kCoinFriction = 0.1f;     // metal on paint: glances off, little grip
inline constexpr float kCoinBounciness = 0.0f;   // the obstacles give the bounce
inline constexpr float kDeskEdgeBounciness =
    0.65f;  // lively rails; the 1.4 kick on top keeps rallies
inline constexpr float kFingerBounciness = 0.45f;  // skin absorbs; the hit also damps the coin
inline constexpr float kKeeperBounciness = 0.5f;   // a firm save sends the coin back a little

// --- desk edges and goals -------------------------------------------------------------------
inline constexpr float kEdgeX = 2.85f;            // coin centre bound 2.6 + radius
inline constexpr float kMouthHalfWidth = 1.0f;    // paper goal posts at x = +-1
inline constexpr float kPlayerGoalLine = -4.75f;  // mouth of the bottom goal
inline constexpr float kBotGoalLine = 4.4f;       // mouth of the top goal
inline constexpr float kPlayerGoalBack = -5.25f;  // back line of the pencil net
inline constexpr float kBotGoalBack = 4.9f;
// Goal triggers start one coin radius behind the mouth and are narrower by one radius on each
// side, so a coin counts once its centre has crossed the line between the posts.
inline constexpr float kGoalTriggerHalfWidth = kMouthHalfWidth - kCoinRadius;
inline constexpr float kGoalTriggerDepth = 0.6f;

// --- hands and keepers ----------------------------------------------------------------------
inline constexpr Vec2 kHandSize{2.5f, 2.7f};           // image spans local x +-1.25, y -0.25..2.45
inline constexpr Vec2 kHandPivot{0.5f, 0.25f / 2.7f};  // wrist at local (0, 0)
inline constexpr Vec3 kPlayerWrist{-1.75f, -5.0f, -3.0f};  // beside the player's goal, fingers up
inline constexpr Vec3 kBotWrist{-1.75f, 4.65f, -3.0f};     // beside the bot's goal, turned 180
inline constexpr float kBotHandRotation = 180.0f;
inline constexpr Vec2 kHandsAreaCentre{0.0f, 1.0f};  // local to the wrist: over palm and fingers
inline constexpr Vec2 kHandsAreaSize{2.3f, 2.4f};
inline constexpr Vec2 kKeeperSize{0.42f, 1.25f};  // keeper finger art, pivot at its base
inline constexpr float kKeeperRadius = 0.17f;     // capsule of the finger
inline constexpr Vec3 kPlayerKeeperPivot{0.0f, -4.55f, -3.5f};  // just in front of the bottom goal
inline constexpr Vec3 kBotKeeperPivot{
    0.0f, 4.55f, -3.5f};  // on the top goal line: its tip clears the bot's y = 3 spot
inline constexpr float kBotKeeperStart = -179.0f;  // points down at the player

// --- desk items -----------------------------------------------------------------------------
inline constexpr Vec2 kCollectibleSize{0.6f, 0.8f};
inline constexpr float kCollectibleRadius = 0.3f;  // the battery body, for the pickup trigger
inline constexpr Vec2 kGoalSignSize{4.0f, 2.0f};
inline constexpr Vec3 kGoalSignPosition{0.0f, 0.0f, -5.0f};  // centre of the desk, over the coin
inline constexpr Vec2 kIceSize{1.0f, 1.6f};                  // covers a keeper finger

// Draw order of world sprites (larger on top).
inline constexpr int kOrderClassroom = -20;
inline constexpr int kOrderDesk = -10;
inline constexpr int kOrderCollectible = 2;
inline constexpr int kOrderHand = 4;
inline constexpr int kOrderKeeper = 5;
inline constexpr int kOrderCoin = 6;
inline constexpr int kOrderIce = 7;
inline constexpr int kOrderAimLine = 8;
inline constexpr int kOrderGoalSign = 9;

// --- UI (reference pixels) --------------------------------------------------------------------
inline constexpr float kBannerHeight = 150.0f;  // ad strip at the top
inline constexpr float kMatchBarHeight = 120.0f;
inline constexpr float kBottomBarHeight = 140.0f;
inline constexpr float kMeterWidth = 44.0f;
inline constexpr float kMeterHeight = 560.0f;
inline constexpr float kButtonSize = 112.0f;  // above the 96 px touch minimum

}  // namespace tiltaro::app::desk
