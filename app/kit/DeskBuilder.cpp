/*
 * Builds the pieces of the desk as objects of the app context and returns a Desk of plain pointers
 * to those a scene works with later. The small helpers at the top make an object with a position,
 * tag and parent, or add a sprite or sound to it; the builders below combine them with the numbers
 * of DeskLayout. The context makes the objects and Desk frees none of them. Pieces that hang on
 * others, such as ice on a keeper, need their parent built first. The order of building also sets
 * the order in which physics steps the bodies.
 */
#include "app/kit/DeskBuilder.h"

#include <array>
#include <string>
#include <vector>

#include "app/kit/DeskLayout.h"
#include "core/CoinFriction.h"
#include "core/GoalSign.h"
#include "match/view/BatteryAnimation.h"
#include "match/view/FreezeSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/ClassAmbientSoundController.h"

namespace tiltaro::app::kit {

namespace {

namespace d = desk;

// The pivot is a fraction of the picture and lands on the object's origin, which is also the point
// the sprite turns about. The default is the centre; hands and keepers pass their own.
SpriteRenderer& addSprite(GameObject& o, std::string sprite, Vec2 size, int order,
                          Vec2 pivot = {0.5f, 0.5f}) {
    auto& s = o.addComponent<SpriteRenderer>();
    s.sprite = std::move(sprite);
    s.size = size;
    s.pivot = pivot;
    s.sortingOrder = order;
    return s;
}

// The position is local to the parent, so it is a world position only when no parent is given.
GameObject& worldObject(AppContext& app, std::string name, Vec3 position,
                        std::string tag = "Untagged", GameObject* parent = nullptr) {
    GameObject& o = app.createObject(std::move(name), std::move(tag), parent);
    o.transform().localPosition = position;
    return o;
}

// A desk rail: a solid edge chain that knocks when the coin hits it.
void addDeskEdge(AppContext& app, std::string name, std::vector<Vec2> points) {
    GameObject& o = worldObject(app, std::move(name), {0, 0, -4}, "desk");
    auto& edge = o.addComponent<EdgeCollider2D>();
    edge.points = std::move(points);
    edge.bounciness = d::kDeskEdgeBounciness;
    edge.friction = 0.1f;
    addSound(o, "sounds/hit_desk", 0.8f);
}

// The paper goal's posts and back line: they catch the coin (no rail kick), so a goal stays in.
void addGoalNet(AppContext& app, std::string name, float mouthY, float backY) {
    // The chain runs post, back line, post and stays open at the mouth. The object keeps the tag
    // "Untagged", which sets it apart from the "desk" rails for code that goes by tag.
    const float m = d::kMouthHalfWidth;
    GameObject& o = worldObject(app, std::move(name), {0, 0, -4});
    auto& edge = o.addComponent<EdgeCollider2D>();
    edge.points = {{-m, mouthY}, {-m, backY}, {m, backY}, {m, mouthY}};
    edge.bounciness = d::kNetBounciness;
    edge.friction = 0.6f;
    addSound(o, "sounds/hit_desk", 0.5f);
}

void addGoalTrigger(AppContext& app, std::string name, float mouthY, float towardNet) {
    // towardNet is 1 or -1 and points from the mouth into the net. For the top goal the centre is
    // 4.4 + (0.25 + 0.3) = 4.95, so the box spans y 4.65 to 5.25. A coin with its centre on the
    // line at 4.4 just touches it with its front edge.
    const float centreY = mouthY + towardNet * (d::kCoinRadius + d::kGoalTriggerDepth * 0.5f);
    GameObject& o = worldObject(app, std::move(name), {0, centreY, -4}, "goal");
    auto& box = o.addComponent<BoxCollider2D>();
    box.isTrigger = true;
    box.size = {d::kGoalTriggerHalfWidth * 2.0f, d::kGoalTriggerDepth};
}

// One solid finger as a capsule in the hand's own coordinates, with the wrist at (0, 0); a and b
// are the centres of its round ends.
struct FingerShape {
    const char* name;
    Vec2 a, b;
    float radius;
};

// The order here becomes the order of the hand's children, thumb first. The shapes have to follow
// the hand picture: the middle finger ends at 2.25 + 0.155 = 2.405, just under the picture's top
// at 2.45.
constexpr std::array<FingerShape, 5> kFingers{{
    {"Thumb", {0.55f, 0.55f}, {1.05f, 1.1f}, 0.16f},
    {"Index", {0.38f, 1.15f}, {0.45f, 2.05f}, 0.15f},
    {"Middle", {0.12f, 1.25f}, {0.14f, 2.25f}, 0.155f},
    {"Ring", {-0.15f, 1.2f}, {-0.2f, 2.1f}, 0.15f},
    {"Little", {-0.42f, 1.05f}, {-0.55f, 1.75f}, 0.13f},
}};

}  // namespace

GameObject& buildHand(AppContext& app, std::string name, Vec3 wrist, float rotation) {
    // The name is copied, not moved, because the fingers and the area below build theirs from it,
    // as in "PlayerHandThumb".
    GameObject& hand = worldObject(app, name, wrist);
    hand.transform().localRotation = rotation;
    addSprite(hand, "hands/Hand1", d::kHandSize, d::kOrderHand, d::kHandPivot);
    for (const FingerShape& f : kFingers) {
        // As children the fingers turn with the hand: the base of the middle finger at local
        // (0.12, 1.25) lies at (-1.87, 3.4) on the bot's side, which is turned by 180. They share
        // the tag "goal" with the two goal mouths, so the tag alone does not tell them apart.
        GameObject& finger = worldObject(app, name + f.name, {0, 0, 0}, "goal", &hand);
        auto& capsule = finger.addComponent<CapsuleCollider2D>();
        capsule.a = f.a;
        capsule.b = f.b;
        capsule.radius = f.radius;
        capsule.bounciness = d::kFingerBounciness;
        addSound(finger, "sounds/hit_finger");
    }
    // Made after the fingers, which keeps it the sixth child. It is a trigger and pushes nothing;
    // it covers local x +-1.15 and y -0.2 to 2.2.
    GameObject& area = worldObject(
        app, name + "Area", {d::kHandsAreaCentre.x, d::kHandsAreaCentre.y, 0}, "handsarea", &hand);
    auto& box = area.addComponent<BoxCollider2D>();
    box.isTrigger = true;
    box.size = d::kHandsAreaSize;
    return hand;
}

namespace {

GameObject& buildKeeper(AppContext& app, std::string name, Vec3 pivot, float rotation) {
    GameObject& keeper = worldObject(app, std::move(name), pivot, "keeper");
    keeper.transform().localRotation = rotation;
    // The pivot at the bottom centre puts the finger's base on the object's origin, so a rotation
    // swings the tip and leaves the base in place.
    addSprite(keeper, "hands/Finger1", d::kKeeperSize, d::kOrderKeeper, {0.5f, 0.0f});
    auto& capsule = keeper.addComponent<CapsuleCollider2D>();
    // Each end is drawn in by one radius so the round caps finish level with the picture: centres
    // at 0.12 and 0.98 give a capsule from 0 to 1.1.
    capsule.a = {0.0f, d::kKeeperRadius};
    capsule.b = {0.0f, d::kKeeperSize.y - d::kKeeperRadius};
    capsule.radius = d::kKeeperRadius;
    capsule.bounciness = d::kKeeperBounciness;
    addSound(keeper, "sounds/hit_keeper");
    return keeper;
}

GameObject& buildIce(AppContext& app, std::string name, GameObject& keeper) {
    // Raised by 1.6 / 2 - 0.1 = 0.7, the ice spans local y -0.1 to 1.5 and covers the whole finger
    // from 0 to 1.1. As the keeper's child it follows every swing.
    GameObject& ice = worldObject(app, std::move(name), {0, d::kIceSize.y * 0.5f - 0.1f, -0.5f},
                                  "Untagged", &keeper);
    addSprite(ice, "ice", d::kIceSize, d::kOrderIce);
    // The sound source is added while the argument is built, so it is already on the ice when
    // FreezeSound receives its pointer.
    ice.addComponent<match::FreezeSound>(
        match::FreezeSound::Def{.sound = &addSound(ice, "sounds/freeze")});
    ice.setActive(false);
    return ice;
}

}  // namespace

// Every call adds another source and never reuses one, so an object can carry several, as the coin
// does.
AudioSource& addSound(GameObject& o, std::string clip, float volume) {
    auto& a = o.addComponent<AudioSource>();
    a.clip = std::move(clip);
    a.volume = volume;
    return a;
}

namespace {

// The camera, the classroom and desk pictures, the match's sound holder and the ambience.
void buildBackdrop(AppContext& app, Desk& desk) {
    GameObject& cameraObject = worldObject(app, "MainCamera", d::kCameraPosition, "MainCamera");
    auto& camera = cameraObject.addComponent<Camera>();
    camera.orthographicSize = d::kCameraSize;
    // The context gets a pointer to this camera, the same one the scene finds in Desk.
    app.setMainCamera(&camera);
    desk.camera = &camera;

    GameObject& classroom = worldObject(app, "Classroom", {d::kDeskCentre.x, d::kDeskCentre.y, 5});
    desk.classroom = &addSprite(classroom, "desks/class1", d::kClassroomSize, d::kOrderClassroom);
    GameObject& deskObject =
        worldObject(app, "DeskOverlay", {d::kDeskCentre.x, d::kDeskCentre.y, 4});
    desk.deskOverlay = &addSprite(deskObject, "desks/desk1", d::kDeskSize, d::kOrderDesk);

    desk.sounds = &app.createObject("MatchSounds");
    desk.click = &addSound(*desk.sounds, "sounds/click", 0.8f);
    // The classroom ambience lives across scenes; each match scene brings a copy that replaces the
    // older one and starts at a pitch and a point of its own.
    GameObject& ambience = app.createObject("ClassroomAmbience", "ambientsounds");
    auto& a = addSound(ambience, "ambience/classroom", 0.35f);
    a.loop = true;
    // The controller works on the looping source through this pointer, so the source has to be on
    // the object first.
    ambience.addComponent<presentation::ClassAmbientSoundController>().AmbientSound = &a;
    desk.ambience = &ambience;
}

// The rails, both nets and both goal mouths.
void buildRails(AppContext& app) {
    const float e = d::kEdgeX, m = d::kMouthHalfWidth;
    addDeskEdge(app, "DeskEdgeLeft", {{-e, d::kPlayerGoalLine}, {-e, d::kBotGoalLine}});
    addDeskEdge(app, "DeskEdgeRight", {{e, d::kPlayerGoalLine}, {e, d::kBotGoalLine}});
    // The bottom and top rails come in two halves that leave the mouth open between x -1.1 and
    // 1.1.
    addDeskEdge(app, "DeskEdgeBottom", {{-e, d::kPlayerGoalLine}, {-m, d::kPlayerGoalLine}});
    addDeskEdge(app, "DeskEdgeBottom2", {{m, d::kPlayerGoalLine}, {e, d::kPlayerGoalLine}});
    addDeskEdge(app, "DeskEdgeTop", {{-e, d::kBotGoalLine}, {-m, d::kBotGoalLine}});
    addDeskEdge(app, "DeskEdgeTop2", {{m, d::kBotGoalLine}, {e, d::kBotGoalLine}});
    // Each net starts at the very points where the rail halves end, so there is no gap at the
    // posts for the coin to slip through.
    addGoalNet(app, "PlayerGoalNet", d::kPlayerGoalLine, d::kPlayerGoalBack);
    addGoalNet(app, "BotGoalNet", d::kBotGoalLine, d::kBotGoalBack);
    // The sign follows the side: the bottom net lies toward smaller y, the top net toward larger
    // y. A wrong sign would put the trigger on the playing side of the line.
    addGoalTrigger(app, "PlayerGoal", d::kPlayerGoalLine, -1.0f);
    addGoalTrigger(app, "BotGoal", d::kBotGoalLine, 1.0f);
}

// Without hands, bottomHand and topHand stay null, so a scene that turns them off must not use
// those two fields. Keepers and ice are built either way.
void buildDefenders(AppContext& app, Desk& desk, DeskOptions options) {
    if (options.hands) {
        desk.bottomHand = &buildHand(app, "PlayerHand", d::kPlayerWrist, 0.0f);
        desk.topHand = &buildHand(app, "OppoHand", d::kBotWrist, d::kBotHandRotation);
    }
    // The tip marker is a child of this keeper, 1.1 * 0.85 = 0.935 up the finger, so its x moves
    // as the keeper swings.
    desk.bottomKeeper = &buildKeeper(app, "PlayerKeeper", d::kPlayerKeeperPivot, 0.0f);
    // The bot reads only the x of this marker.
    desk.bottomKeeperTip = &worldObject(app, "PlayerKeeperTip", {0, d::kKeeperSize.y * 0.85f, 0},
                                        "Untagged", desk.bottomKeeper);
    desk.topKeeper = &buildKeeper(app, "OppoKeeper", d::kBotKeeperPivot, d::kBotKeeperStart);
    // Both keepers must exist by now, because each ice hangs on its own.
    desk.bottomIce = &buildIce(app, "MyIce", *desk.bottomKeeper);
    desk.topIce = &buildIce(app, "VexoIce", *desk.topKeeper);
}

GameObject& buildCoin(AppContext& app) {
    GameObject& coin = worldObject(app, "Coin", d::kCoinStart, "coin");
    // The picture is one diameter wide, 0.5, so it matches the circle collider below; both sizes
    // come from the same radius.
    addSprite(coin, "coin", {d::kCoinRadius * 2, d::kCoinRadius * 2}, d::kOrderCoin);
    auto& body = coin.addComponent<Rigidbody2D>();
    body.mass = d::kCoinMass;
    body.linearDrag = d::kCoinLinearDrag;
    body.angularDrag = d::kCoinAngularDrag;
    // At 21 units a second the coin moves 0.35 in a 1/60 s step, more than its radius of 0.25 and
    // the 0.24 of a keeper's finger. Testing only the end positions could let it jump past a thin
    // piece.
    body.continuous = true;
    // Drag fades with the speed and would let the coin creep on. At 1 unit a second drag takes off
    // 1.0 a second, and this adds a steady 2.5.
    coin.addComponent<core::CoinFriction>().deceleration = d::kCoinSlideDeceleration;
    auto& coinCollider = coin.addComponent<CircleCollider2D>();
    coinCollider.radius = d::kCoinRadius;
    coinCollider.friction = d::kCoinFriction;
    coinCollider.bounciness = d::kCoinBounciness;
    // The slide source is added before the shot source; apart from that only clip and volume tell
    // the two apart.
    addSound(coin, "sounds/coin_slide", 0.7f);
    addSound(coin, "sounds/coin_shot");
    return coin;
}

// The pencil aim arrow: shaft, head, and a faint track to the full-power mark.
GameObject& buildAimLine(AppContext& app) {
    GameObject& aim = worldObject(app, "CoinShootNotCurve", {0, 0, -4});
    // The shaft sits on the parent object itself, while head, track and full-power mark are
    // children with renderers of their own.
    aim.addComponent<LineRenderer>().sortingOrder = d::kOrderAimLine;
    addSprite(worldObject(app, "AimHead", {0, 0, 0}, "Untagged", &aim), "ui/aim_head",
              d::kAimHeadSize, d::kOrderAimLine);
    // The track needs its own object to have its own draw order: it lies at 7, under the shaft and
    // head at 8.
    worldObject(app, "AimTrack", {0, 0, 0}, "Untagged", &aim)
        .addComponent<LineRenderer>()
        .sortingOrder = d::kOrderAimLine - 1;
    // The ring shares the track's order of 7, so the arrow's head is drawn over it when a drag
    // reaches full power.
    addSprite(worldObject(app, "AimMax", {0, 0, 0}, "Untagged", &aim), "ui/aim_ring",
              d::kAimMaxSize, d::kOrderAimLine - 1);
    aim.setActive(false);
    return aim;
}

GameObject& buildGoalSign(AppContext& app) {
    GameObject& goalSign = worldObject(app, "GoalSign", d::kGoalSignPosition);
    addSprite(goalSign, "goalsign", d::kGoalSignSize, d::kOrderGoalSign);
    goalSign.addComponent<core::GoalSign>();
    goalSign.setActive(false);
    return goalSign;
}

// Only prepared here: it waits hidden at the centre of the desk, and placing and showing it is
// left to the scene's match code.
GameObject& buildCollectible(AppContext& app) {
    GameObject& collectible = worldObject(app, "Collectible", {0, 0, -2}, "collectible");
    addSprite(collectible, "collectible/battery0", d::kCollectibleSize, d::kOrderCollectible);
    auto& pickup = collectible.addComponent<CircleCollider2D>();
    // A trigger reports the touch without a bounce, so the coin keeps its course through a pickup.
    pickup.isTrigger = true;
    pickup.radius = d::kCollectibleRadius;
    std::vector<std::string> frames;
    // Gives the names battery0 to battery4 in playing order. The resource pack needs a picture for
    // each, so a larger kBatteryFrames calls for more pictures too.
    for (int i = 0; i < kBatteryFrames; ++i)
        frames.push_back("collectible/battery" + std::to_string(i));
    collectible.addComponent<match::BatteryAnimation>(
        match::BatteryAnimation::Def{.frames = frames});
    collectible.setActive(false);
    return collectible;
}

}  // namespace

// The pieces in a fixed order: the physics world steps its bodies in the order they were made.
Desk buildDesk(AppContext& app, DeskOptions options) {
    Desk desk;
    // Inserting a piece with a body or collider between these steps changes the stepping order and
    // with it how a seeded run can play out.
    buildBackdrop(app, desk);
    buildRails(app);
    buildDefenders(app, desk, options);
    desk.coin = &buildCoin(app);
    desk.aimLine = &buildAimLine(app);
    desk.goalSign = &buildGoalSign(app);
    desk.collectible = &buildCollectible(app);
    return desk;
}

}  // namespace tiltaro::app::kit
