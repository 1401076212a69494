// Where everything of the bot-match desk sits and how the coin feels, in one table. World units,
// y toward the bot's goal; UI values are pixels of the 900 x 1600 reference.
#pragma once

#include <cmath>

#include "platform/engine/Math.h"

namespace tiltaro::app::desk {

// --- camera and art -------------------------------------------------------------------------
// The desk art (10.6 units tall) fills the screen between the match bar (ends 270 px down) and
// the bottom bar (starts 140 px up): 1190 px, 112.3 px a unit, so a half-height of 7.125 units,
// with the desk's centre 65 px below the screen's.
inline constexpr float kCameraSize = 7.125f;
inline constexpr Vec3 kCameraPosition{0.0f, 0.404f, -10.0f};
inline constexpr Vec2 kClassroomSize{8.2f, 14.6f};  // covers the whole visible area behind the desk
inline constexpr Vec2 kDeskSize{6.0f, 10.6f};       // the desk art, its top spans x +-2.91
inline constexpr Vec2 kDeskCentre{0.0f, -0.175f};

// --- coin and its physics -------------------------------------------------------------------
inline constexpr float kCoinRadius = 0.25f;            // the coin art's rim
inline constexpr Vec3 kCoinStart{0.0f, -3.0f, -4.0f};  // the player's kick-off spot
// A quarter-screen drag (3.56 units x 85 = 303 N over one 1/60 s step) gives 10.5 u/s, a
// half-screen drag (606 N) reaches the 21 u/s cap: dv = F / 60 / m.
inline constexpr float kCoinMass = 0.48f;
// Speed-proportional drag plus a fixed slide deceleration, like a coin on wood: dv/dt = -c v - a.
// A full-power flick (21 u/s) stops after ln(1 + 21 c / a) / c = 2.2 s and 15 units, a quarter-
// screen flick after 1.6 s and 6.5 units; from 1 u/s a coin stops within 0.3 s instead of creeping
// for 1.5 s, so the turn passes as soon as its 3 s wait is over.
inline constexpr float kCoinLinearDrag = 1.0f;
inline constexpr float kCoinSlideDeceleration = 2.5f;
inline constexpr float kCoinAngularDrag = 2.0f;  // the spin dies with the slide
inline constexpr float kCoinFriction = 0.1f;     // metal on paint: glances off, little grip
inline constexpr float kCoinBounciness = 0.0f;   // the obstacles give the bounce
inline constexpr float kDeskEdgeBounciness =
    0.65f;  // lively rails; the 1.4 kick on top keeps rallies
inline constexpr float kFingerBounciness = 0.45f;  // skin absorbs; the hit also damps the coin
inline constexpr float kNetBounciness = 0.05f;     // a goal's net catches the coin
inline constexpr float kKeeperBounciness = 0.3f;   // a save deadens the coin: few lucky rebounds

// Launch speed that carries a coin `distance` units before it stops (no obstacles on the way).
inline float launchSpeedFor(float distance) {
    const float c = kCoinLinearDrag, a = kCoinSlideDeceleration;
    float lo = 0.0f, hi = 60.0f;
    for (int i = 0; i < 40; ++i) {
        const float v = 0.5f * (lo + hi);
        const float t = std::log(1.0f + c * v / a) / c;
        const float travelled = (v - a * t) / c;
        (travelled < distance ? lo : hi) = v;
    }
    return hi;
}

// --- desk edges and goals -------------------------------------------------------------------
inline constexpr float kEdgeX = 2.85f;  // coin centre bound 2.6 + radius
// Paper goal posts at x = +-1.1: the bot aims up to 0.92 off centre, which stays inside the posts,
// and with the keepers' reach an average player sees 3 to 6 goals a match.
inline constexpr float kMouthHalfWidth = 1.1f;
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
// The keeper finger, pivot at its base: slim (0.24 wide against the coin's 0.5), so a hard shot
// placed inside a post beats a keeper that is a moment late, while one in its path is saved.
inline constexpr Vec2 kKeeperSize{0.32f, 1.1f};
inline constexpr float kKeeperRadius = 0.12f;  // capsule of the finger
// Both keepers stand 0.15 behind their goal's mouth, so neither reaches further out than the
// other; their tips clear the kick-off spots at y = -3 and 3.
inline constexpr Vec3 kPlayerKeeperPivot{0.0f, -4.9f, -3.5f};
inline constexpr Vec3 kBotKeeperPivot{0.0f, 4.55f, -3.5f};
inline constexpr float kBotKeeperStart = -179.0f;  // points down at the player

// --- desk items -----------------------------------------------------------------------------
inline constexpr Vec2 kCollectibleSize{0.6f, 0.8f};
inline constexpr float kCollectibleRadius = 0.3f;  // the battery body, for the pickup trigger
inline constexpr Vec2 kGoalSignSize{4.0f, 2.0f};
inline constexpr Vec3 kGoalSignPosition{0.0f, 0.0f, -5.0f};  // centre of the desk, over the coin
inline constexpr Vec2 kIceSize{1.0f, 1.6f};                  // covers a keeper finger
inline constexpr Vec2 kAimHeadSize{0.36f, 0.36f};            // the aim arrow's head at half power
inline constexpr Vec2 kAimMaxSize{0.3f, 0.3f};               // the full-power mark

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

// --- UI (reference pixels) ----------------------------------------------------------------
inline constexpr float kBannerHeight = 150.0f;     // ad strip at the top
inline constexpr float kMatchBarHeight = 120.0f;   // the match bar, under the ad strip
inline constexpr float kBottomBarHeight = 140.0f;  // emoji button, turn plate, quit button
inline constexpr float kDeskTop = kBannerHeight + kMatchBarHeight;  // where the desk art begins
inline constexpr float kDeskMiddle = 865.0f;                        // the desk's centre on screen
// The desk art is 674 px wide, leaving a 113 px margin on each side for the meters.
inline constexpr float kMarginCentre = 56.0f;
inline constexpr float kMeterCentreY = kDeskMiddle + 40.0f;
inline constexpr float kMeterWidth = 44.0f;
inline constexpr float kMeterHeight = 600.0f;
inline constexpr float kButtonSize = 112.0f;  // above the 96 px touch minimum

}  // namespace tiltaro::app::desk
