#include "app/scenes/BotMatchScene.h"

#include <array>
#include <string>

#include "app/scenes/DeskLayout.h"
#include "botmatch/EmojiManagerBot.h"
#include "botmatch/Freeze.h"
#include "botmatch/LostScreenBot.h"
#include "botmatch/PowerUpController.h"
#include "botmatch/PowerUpReelWindow.h"
#include "botmatch/PowerUpRollers.h"
#include "botmatch/SingePlayerFocusCheck.h"
#include "botmatch/VexoKeeper.h"
#include "botmatch/WinScreenBot.h"
#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "botmatch/keeperFaceMouseLocal.h"
#include "botmatch/vexoBehaviour.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "presentation/SureQuit.h"

namespace tiltaro::app {

namespace {

using namespace botmatch;
namespace d = desk;

constexpr Color kTeal = Color::rgb(0x2EC4B6);
constexpr Color kCoral = Color::rgb(0xFF6B6B);
constexpr Color kInk = Color::rgb(0x1B1B2F);
constexpr Color kPaper = Color::rgb(0xFFF8E7);
constexpr Color kWarn = Color::rgb(0xFF8C42);
constexpr Color kGold = Color::rgb(0xFDBB30);

// --- world pieces ---------------------------------------------------------------------------

SpriteRenderer& addSprite(GameObject& o, std::string sprite, Vec2 size, int order,
                          Vec2 pivot = {0.5f, 0.5f}) {
    auto& s = o.addComponent<SpriteRenderer>();
    s.sprite = std::move(sprite);
    s.size = size;
    s.pivot = pivot;
    s.sortingOrder = order;
    return s;
}

AudioSource& addSound(GameObject& o, std::string clip, float volume = 1.0f) {
    auto& a = o.addComponent<AudioSource>();
    a.clip = std::move(clip);
    a.volume = volume;
    return a;
}

GameObject& worldObject(AppContext& app, std::string name, Vec3 position, std::string tag = "Untagged",
                        GameObject* parent = nullptr) {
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

void addGoalTrigger(AppContext& app, std::string name, float mouthY, float towardNet) {
    const float centreY = mouthY + towardNet * (d::kCoinRadius + d::kGoalTriggerDepth * 0.5f);
    GameObject& o = worldObject(app, std::move(name), {0, centreY, -4}, "goal");
    auto& box = o.addComponent<BoxCollider2D>();
    box.isTrigger = true;
    box.size = {d::kGoalTriggerHalfWidth * 2.0f, d::kGoalTriggerDepth};
}

struct FingerShape {
    const char* name;
    Vec2 a, b;
    float radius;
};

constexpr std::array<FingerShape, 5> kFingers{{
    {"Thumb", {0.55f, 0.55f}, {1.05f, 1.1f}, 0.16f},
    {"Index", {0.38f, 1.15f}, {0.45f, 2.05f}, 0.15f},
    {"Middle", {0.12f, 1.25f}, {0.14f, 2.25f}, 0.155f},
    {"Ring", {-0.15f, 1.2f}, {-0.2f, 2.1f}, 0.15f},
    {"Little", {-0.42f, 1.05f}, {-0.55f, 1.75f}, 0.13f},
}};

// A hand lying on the desk: the sprite, solid fingers tagged "goal" (the defender's finger counts
// as a hit) and the hands-area trigger under it.
GameObject& buildHand(AppContext& app, std::string name, Vec3 wrist, float rotation) {
    GameObject& hand = worldObject(app, name, wrist);
    hand.transform().localRotation = rotation;
    addSprite(hand, "hands/Hand1", d::kHandSize, d::kOrderHand, d::kHandPivot);
    for (const FingerShape& f : kFingers) {
        GameObject& finger = worldObject(app, name + f.name, {0, 0, 0}, "goal", &hand);
        auto& capsule = finger.addComponent<CapsuleCollider2D>();
        capsule.a = f.a;
        capsule.b = f.b;
        capsule.radius = f.radius;
        capsule.bounciness = d::kFingerBounciness;
        addSound(finger, "sounds/hit_finger");
    }
    GameObject& area = worldObject(app, name + "Area", {d::kHandsAreaCentre.x, d::kHandsAreaCentre.y, 0},
                                   "handsarea", &hand);
    auto& box = area.addComponent<BoxCollider2D>();
    box.isTrigger = true;
    box.size = d::kHandsAreaSize;
    return hand;
}

GameObject& buildKeeper(AppContext& app, std::string name, Vec3 pivot, float rotation) {
    GameObject& keeper = worldObject(app, std::move(name), pivot, "keeper");
    keeper.transform().localRotation = rotation;
    addSprite(keeper, "hands/Finger1", d::kKeeperSize, d::kOrderKeeper, {0.5f, 0.0f});
    auto& capsule = keeper.addComponent<CapsuleCollider2D>();
    capsule.a = {0.0f, d::kKeeperRadius};
    capsule.b = {0.0f, d::kKeeperSize.y - d::kKeeperRadius};
    capsule.radius = d::kKeeperRadius;
    capsule.bounciness = d::kKeeperBounciness;
    addSound(keeper, "sounds/hit_keeper");
    return keeper;
}

GameObject& buildIce(AppContext& app, std::string name, GameObject& keeper) {
    GameObject& ice = worldObject(app, std::move(name), {0, d::kIceSize.y * 0.5f - 0.1f, -0.5f}, "Untagged", &keeper);
    addSprite(ice, "ice", d::kIceSize, d::kOrderIce);
    ice.addComponent<Freeze>().freeze = &addSound(ice, "sounds/freeze");
    ice.setActive(false);
    return ice;
}

// --- UI pieces ------------------------------------------------------------------------------

GameObject& uiBox(AppContext& app, std::string name, GameObject* parent, Vec2 anchor, Vec2 position,
                  Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = app.createObject(std::move(name), "Untagged", parent);
    UiRect& r = UiRect::on(o);
    r.anchorMin = anchor;
    r.anchorMax = anchor;
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return o;
}

GameObject& uiStretch(AppContext& app, std::string name, GameObject* parent) {
    GameObject& o = app.createObject(std::move(name), "Untagged", parent);
    UiRect& r = UiRect::on(o);
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.size = {0, 0};
    return o;
}

Image& addImage(GameObject& o, std::string sprite, Color color = Color::white(), float slice = 0.0f) {
    auto& img = o.addComponent<Image>();
    img.sprite = std::move(sprite);
    img.color = color;
    img.sliceBorder = slice;
    return img;
}

Text& addText(GameObject& o, std::string text, float size, bool display = true, Color color = kPaper,
              TextAlign align = TextAlign::Center, bool outline = false) {
    auto& t = o.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.font = display ? "display" : "body";
    t.color = color;
    t.align = align;
    t.outline = outline;
    return t;
}

GameObject& label(AppContext& app, std::string name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 box,
                  std::string text, float size, Color color = kPaper, bool display = true, bool outline = false,
                  TextAlign align = TextAlign::Center) {
    GameObject& o = uiBox(app, std::move(name), parent, anchor, position, box);
    addText(o, std::move(text), size, display, color, align, outline);
    return o;
}

Button& button(AppContext& app, std::string name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
               std::string sprite, std::string caption, AudioSource* click, std::function<void()> onClick,
               float slice = 24.0f, Color captionColor = kPaper) {
    GameObject& o = uiBox(app, name, parent, anchor, position, size);
    addImage(o, std::move(sprite), Color::white(), slice);
    auto& b = o.addComponent<Button>();
    b.clickSound = click;
    b.onClick = std::move(onClick);
    if (!caption.empty())
        label(app, name + "Caption", &o, {0.5f, 0.5f}, {0, -4}, size, std::move(caption), size.y * 0.4f,
              captionColor, true, false);
    return b;
}

Slider& meter(AppContext& app, std::string name, GameObject* parent, Vec2 anchor, Vec2 position, Image*& fillOut) {
    GameObject& bar = uiBox(app, name, parent, anchor, position, {d::kMeterWidth, d::kMeterHeight});
    addImage(bar, "ui/meter_bg", Color::white(), 16.0f);
    GameObject& fill = uiStretch(app, name + "Fill", &bar);
    UiRect::on(fill).size = {-10, -10};
    fillOut = &addImage(fill, "ui/meter_fill", Color::rgb(0x5E5E9A), 12.0f);
    fillOut->fillVertical = true;
    auto& slider = bar.addComponent<Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = PowerUpController::kFull;
    slider.vertical = true;
    slider.fill = fillOut;
    // The battery sign above the bar says what fills it.
    GameObject& icon = uiBox(app, name + "Icon", &bar, {0.5f, 0.0f}, {0, -36}, {42, 56});
    addImage(icon, "collectible/battery4");
    return slider;
}

// The reel window that spins over a full meter until its power-up is applied.
void reelWindow(AppContext& app, const std::string& name, GameObject* parent, Vec2 anchor,
                Vec2 position, bool botSide) {
    GameObject& holder = app.createObject(name);
    auto& reel = holder.addComponent<PowerUpReelWindow>();
    reel.botSide = botSide;
    GameObject& window = uiBox(app, name + "Box", parent, anchor, position, {112, 112});
    addImage(window, "ui/card", Color::white(), 24.0f);
    auto strip = [&](const std::string& stripName) -> Image& {
        GameObject& o = uiBox(app, name + stripName, &window, {0.5f, 0.5f}, {0, 0}, {88, 88});
        Image& image = addImage(o, "powerups/reel");
        PowerUpReelWindow::showStripAt(image, 168.0f);
        return image;
    };
    reel.fastStrip = &strip("Fast");
    reel.fastStrip->gameObject().addComponent<PowerUpRollerSlideDown>();
    reel.slowStrip = &strip("Slow");
    reel.slowStrip->gameObject().addComponent<PowerUpRollerSlideDownSlow>();
    GameObject& icon = uiBox(app, name + "Result", &window, {0.5f, 0.5f}, {0, 0}, {88, 88});
    reel.result = &addImage(icon, "powerups/doubleshot");
    reel.window = &window;
    window.setActive(false);
}

struct EndScreen {
    GameObject* root = nullptr;
    GameObject* optionals = nullptr;
    Text* score = nullptr;
    Text* ratingCounter = nullptr;
    Text* currentLevel = nullptr;
    Text* nextLevel = nullptr;
    Slider* levelSlider = nullptr;
    GameObject* levelUp = nullptr;
};

// The fields both end screens show.
void wireEndScreen(BotEndScreen& screen, const EndScreen& built) {
    screen.Score = built.score;
    screen.RatingCounter = built.ratingCounter;
    screen.CurrentLevelField = built.currentLevel;
    screen.NextLevelField = built.nextLevel;
    screen.LevelSlider = built.levelSlider;
}

EndScreen buildEndScreen(AppContext& app, GameObject* canvas, const std::string& name, const std::string& title,
                         Color accent, AudioSource* click) {
    EndScreen s;
    GameObject& screen = uiStretch(app, name, canvas);
    addImage(screen, "ui/white", kInk.withAlpha(0.55f));  // dims the desk behind the panel
    s.root = &screen;
    GameObject& panel = uiBox(app, name + "Panel", &screen, {0.5f, 0.5f}, {0, 40}, {760, 940});
    addImage(panel, "ui/panel", Color::white(), 48.0f);
    GameObject& ribbon = uiBox(app, name + "Ribbon", &panel, {0.5f, 0.0f}, {0, 20}, {620, 150});
    addImage(ribbon, "ui/card", accent, 32.0f);
    label(app, name + "Title", &ribbon, {0.5f, 0.5f}, {0, -4}, {600, 140}, title, 92, kPaper, true, true);

    GameObject& score = label(app, name + "Score", &panel, {0.5f, 0.0f}, {0, 280}, {600, 170}, "0 - 0", 150, kInk);
    s.score = score.getComponent<Text>();

    GameObject& opt = uiBox(app, name + "Optionals", &panel, {0.5f, 0.0f}, {0, 520}, {680, 260});
    s.optionals = &opt;
    label(app, name + "RatingLabel", &opt, {0.5f, 0.0f}, {0, 20}, {600, 50}, "RATING", 40, Color::rgb(0x5E5E9A), false);
    s.ratingCounter = label(app, name + "RatingCounter", &opt, {0.5f, 0.0f}, {0, 90}, {600, 100}, "0", 88, kInk)
                          .getComponent<Text>();
    GameObject& cur = uiBox(app, name + "CurrentLevelBadge", &opt, {0.0f, 0.0f}, {60, 200}, {88, 88});
    addImage(cur, "ui/circle", accent);
    s.currentLevel = &addText(cur, "1", 48);
    GameObject& next = uiBox(app, name + "NextLevelBadge", &opt, {1.0f, 0.0f}, {-60, 200}, {88, 88});
    addImage(next, "ui/circle", Color::rgb(0x9AA1AD));
    s.nextLevel = &addText(next, "2", 48);
    GameObject& bar = uiBox(app, name + "LevelSlider", &opt, {0.5f, 0.0f}, {0, 200}, {440, 40});
    addImage(bar, "ui/slider_bg", Color::white(), 18.0f);
    GameObject& fill = uiStretch(app, name + "LevelFill", &bar);
    UiRect::on(fill).size = {-8, -8};
    auto& fillImage = addImage(fill, "ui/slider_fill", accent, 14.0f);
    auto& slider = bar.addComponent<Slider>();
    slider.fill = &fillImage;
    s.levelSlider = &slider;

    if (name == "WinScreen") {
        GameObject& up = uiBox(app, name + "LevelUp", &panel, {1.0f, 0.0f}, {-40, 250}, {190, 80});
        addImage(up, "ui/button_primary", Color::white(), 24.0f);
        addText(up, "LEVEL UP!", 34, true, kPaper);
        up.setActive(false);
        s.levelUp = &up;
    }

    AppContext* ctx = &app;
    auto manager = [ctx] { return dungeonKeeper::Instance(*ctx); };
    button(app, name + "ContinueButton", &panel, {0.5f, 1.0f}, {-165, -90}, {300, 112}, "ui/button_primary",
           "CONTINUE", click, [manager] {
               if (auto* m = manager()) m->ActivateVideoAd();
           });
    button(app, name + "MenuButton", &panel, {0.5f, 1.0f}, {165, -90}, {300, 112}, "ui/button", "MENU", click,
           [manager] {
               if (auto* m = manager()) m->BackToMenu();
           }, 24.0f, kInk);
    screen.setActive(false);
    return s;
}

}  // namespace

void buildBotMatchScene(AppContext& app) {
    // The manager is created first: its set-up (the bot's identity and league) runs before the
    // bot's shooter and keeper read it.
    GameObject& managerObject = app.createObject("GameManager");
    auto& manager = managerObject.addComponent<dungeonKeeper>();
    managerObject.addComponent<SingePlayerFocusCheck>();
    GameObject& powerUps = app.createObject("PowerUpManager");
    auto& meters = powerUps.addComponent<PowerUpController>();

    // --- camera and desk ---
    GameObject& cameraObject = worldObject(app, "MainCamera", d::kCameraPosition, "MainCamera");
    auto& camera = cameraObject.addComponent<Camera>();
    camera.orthographicSize = d::kCameraSize;
    app.setMainCamera(&camera);

    GameObject& classroom = worldObject(app, "Classroom", {d::kDeskCentre.x, d::kDeskCentre.y, 5});
    manager.Classroom = &addSprite(classroom, "desks/class1", d::kClassroomSize, d::kOrderClassroom);
    GameObject& deskObject = worldObject(app, "DeskOverlay", {d::kDeskCentre.x, d::kDeskCentre.y, 4});
    manager.DeskOverlay = &addSprite(deskObject, "desks/desk1", d::kDeskSize, d::kOrderDesk);

    GameObject& sounds = app.createObject("MatchSounds");
    manager.Clatter = &addSound(sounds, "sounds/clatter");
    manager.Bell = &addSound(sounds, "sounds/bell");
    AudioSource& click = addSound(sounds, "sounds/click", 0.8f);
    if (!app.findWithTag("ambientsounds")) {
        GameObject& ambience = app.createObject("ClassroomAmbience", "ambientsounds");
        auto& a = addSound(ambience, "ambience/classroom", 0.35f);
        a.loop = true;
        a.playOnAwake = true;
    }

    // --- rails and goals ---
    const float e = d::kEdgeX, m = d::kMouthHalfWidth;
    addDeskEdge(app, "DeskEdgeLeft", {{-e, d::kPlayerGoalLine}, {-e, d::kBotGoalLine}});
    addDeskEdge(app, "DeskEdgeRight", {{e, d::kPlayerGoalLine}, {e, d::kBotGoalLine}});
    addDeskEdge(app, "DeskEdgeBottom", {{-e, d::kPlayerGoalLine}, {-m, d::kPlayerGoalLine}});
    addDeskEdge(app, "DeskEdgeBottom2", {{m, d::kPlayerGoalLine}, {e, d::kPlayerGoalLine}});
    addDeskEdge(app, "DeskEdgeTop", {{-e, d::kBotGoalLine}, {-m, d::kBotGoalLine}});
    addDeskEdge(app, "DeskEdgeTop2", {{m, d::kBotGoalLine}, {e, d::kBotGoalLine}});
    addDeskEdge(app, "PlayerGoalNet", {{-m, d::kPlayerGoalLine}, {-m, d::kPlayerGoalBack},
                                       {m, d::kPlayerGoalBack}, {m, d::kPlayerGoalLine}});
    addDeskEdge(app, "BotGoalNet", {{-m, d::kBotGoalLine}, {-m, d::kBotGoalBack},
                                    {m, d::kBotGoalBack}, {m, d::kBotGoalLine}});
    addGoalTrigger(app, "PlayerGoal", d::kPlayerGoalLine, -1.0f);
    addGoalTrigger(app, "BotGoal", d::kBotGoalLine, 1.0f);

    // --- hands and keepers (the player shoots first, so the player's side is hidden) ---
    GameObject& playerHand = buildHand(app, "PlayerHand", d::kPlayerWrist, 0.0f);
    GameObject& oppoHand = buildHand(app, "OppoHand", d::kBotWrist, d::kBotHandRotation);
    GameObject& playerKeeper = buildKeeper(app, "PlayerKeeper", d::kPlayerKeeperPivot, 0.0f);
    auto& playerKeeperControl = playerKeeper.addComponent<keeperFaceMouseLocal>();
    playerKeeperControl.MainCamera = &camera;
    // The bot reads only the x of this marker: the tip of the player's keeper.
    GameObject& keeperTip = worldObject(app, "PlayerKeeperTip", {0, d::kKeeperSize.y * 0.85f, 0}, "Untagged",
                                        &playerKeeper);
    GameObject& oppoKeeper = buildKeeper(app, "OppoKeeper", d::kBotKeeperPivot, d::kBotKeeperStart);
    auto& botKeeper = oppoKeeper.addComponent<VexoKeeper>();
    GameObject& myIce = buildIce(app, "MyIce", playerKeeper);
    GameObject& vexoIce = buildIce(app, "VexoIce", oppoKeeper);
    manager.PlayerHand = &playerHand;
    manager.PlayerKeeper = &playerKeeper;
    manager.OppoHand = &oppoHand;
    manager.OppoKeeper = &oppoKeeper;

    // --- coin ---
    GameObject& coin = worldObject(app, "Coin", d::kCoinStart, "coin");
    addSprite(coin, "coin", {d::kCoinRadius * 2, d::kCoinRadius * 2}, d::kOrderCoin);
    auto& body = coin.addComponent<Rigidbody2D>();
    body.mass = d::kCoinMass;
    body.linearDrag = d::kCoinLinearDrag;
    body.angularDrag = d::kCoinAngularDrag;
    body.continuous = true;
    auto& coinCollider = coin.addComponent<CircleCollider2D>();
    coinCollider.radius = d::kCoinRadius;
    coinCollider.friction = d::kCoinFriction;
    coinCollider.bounciness = d::kCoinBounciness;
    addSound(coin, "sounds/coin_slide", 0.7f);
    addSound(coin, "sounds/coin_shot");
    auto& shot = coin.addComponent<coinShoot>();
    shot.MainCamera = &camera;
    shot.MyIce = &myIce;
    shot.VexoIce = &vexoIce;
    botKeeper.coin = &coin;

    GameObject& aim = worldObject(app, "CoinShootNotCurve", {0, 0, -4});
    auto& line = aim.addComponent<LineRenderer>();
    line.sortingOrder = d::kOrderAimLine;
    aim.setActive(false);
    shot.CoinShootNotCurve = &aim;

    GameObject& goalSign = worldObject(app, "GoalSign", d::kGoalSignPosition);
    addSprite(goalSign, "goalsign", d::kGoalSignSize, d::kOrderGoalSign);
    goalSign.setActive(false);
    shot.goalSign = &goalSign;

    GameObject& collectible = worldObject(app, "Collectible", {0, 0, -2}, "collectible");
    addSprite(collectible, "collectible/battery0", d::kCollectibleSize, d::kOrderCollectible);
    auto& pickup = collectible.addComponent<CircleCollider2D>();
    pickup.isTrigger = true;
    pickup.radius = d::kCollectibleRadius;
    collectible.setActive(false);
    manager.Collectible = &collectible;
    for (int i = 0; i < 5; ++i) manager.Battery.push_back("collectible/battery" + std::to_string(i));

    shot.goalSound = &addSound(sounds, "sounds/cheer");
    shot.CollectibleSound = &addSound(sounds, "sounds/pickup");
    shot.PowerupSound = &addSound(sounds, "sounds/powerup");

    // --- UI ---
    GameObject& canvas = uiStretch(app, "Canvas", nullptr);

    // Match bar: the opponent on the left, the score in the middle, the game clock on the right.
    const float barY = d::kBannerHeight + 6;
    GameObject& card = uiBox(app, "OpponentCard", &canvas, {0, 0}, {12, barY}, {350, 104}, {0, 0});
    addImage(card, "ui/card", Color::white().withAlpha(0.94f), 28.0f);
    GameObject& flag = uiBox(app, "BotFlag", &card, {0, 0.5f}, {14, 0}, {76, 76}, {0, 0.5f});
    manager.BotFlag = &addImage(flag, "flagsrounded/hqx");
    manager.OpponentName = label(app, "OpponentName", &card, {0, 0}, {100, 12}, {180, 46}, "", 34, kCoral,
                                 false, false, TextAlign::Left)
                               .getComponent<Text>();
    UiRect::on(*app.find("OpponentName")).pivot = {0, 0};
    label(app, "OpponentLevelLabel", &card, {0, 0}, {100, 58}, {60, 36}, "LV", 28, Color::rgb(0x5E5E9A), false,
          false, TextAlign::Left);
    UiRect::on(*app.find("OpponentLevelLabel")).pivot = {0, 0};
    manager.OpponentLevel = label(app, "OpponentLevel", &card, {0, 0}, {142, 52}, {80, 44}, "1", 38, kInk, true,
                                  false, TextAlign::Left)
                                .getComponent<Text>();
    UiRect::on(*app.find("OpponentLevel")).pivot = {0, 0};
    GameObject& badge = uiBox(app, "BotBadge", &card, {1, 0.5f}, {-12, 0}, {70, 80}, {1, 0.5f});
    manager.BotBadge = &addImage(badge, "leagues/0");

    GameObject& scorePlate = uiBox(app, "ScoreBoard", &canvas, {0.5f, 0}, {0, barY + 2}, {170, 68}, {0.5f, 0});
    addImage(scorePlate, "ui/card", kInk.withAlpha(0.8f), 28.0f);
    shot.ScoreBoard = &addText(scorePlate, "0-0", 52, true, kPaper);

    GameObject& clockCard = uiBox(app, "ClockCard", &canvas, {1, 0}, {-12, barY}, {200, 104}, {1, 0});
    addImage(clockCard, "ui/card", Color::white().withAlpha(0.94f), 28.0f);
    manager.TimeBoard = label(app, "TimeBoard", &clockCard, {0.5f, 0.5f}, {0, -2}, {190, 90}, "110", 58,
                              Color::rgb(0x5E5E9A))
                            .getComponent<Text>();

    // Bot emotes pop up under the opponent card.
    std::array<GameObject*, 8> smileys{};
    for (int i = 0; i < 8; ++i) {
        GameObject& s = uiBox(app, "Smiley" + std::to_string(i + 1), &canvas, {0, 0}, {84, barY + 190}, {136, 136});
        addImage(s, "ui/bubble_opponent");
        GameObject& face = uiBox(app, "SmileyFace" + std::to_string(i + 1), &s, {0.5f, 0.5f}, {0, 6}, {94, 94});
        addImage(face, "emojis/" + std::to_string(i + 1));
        s.setActive(false);
        smileys[i] = &s;
    }

    // Power-up meters along the edges: own on the left, the opponent's on the right.
    Image* ownFill = nullptr;
    Image* oppoFill = nullptr;
    meters.ownPowerUpSlider = &meter(app, "OwnPowerUpSlider", &canvas, {0, 0.5f}, {30, 40}, ownFill);
    meters.opponentPowerUpSlider = &meter(app, "OppoPowerUpSlider", &canvas, {1, 0.5f}, {-30, 40}, oppoFill);
    reelWindow(app, "OwnPowerUpReel", &canvas, {0, 0.5f}, {66, 40}, false);
    reelWindow(app, "OppoPowerUpReel", &canvas, {1, 0.5f}, {-66, 40}, true);
    meters.myFill = ownFill;
    meters.opponentFill = oppoFill;
    manager.OwnPowerUpFill = ownFill;
    manager.OppoPowerUpFill = oppoFill;

    // Power-up banner and shots left.
    GameObject& banner = uiBox(app, "DoubleShotText", &canvas, {0.5f, 0}, {20, barY + 140}, {540, 96}, {0.5f, 0});
    addImage(banner, "powerups/banner");
    addText(banner, "", 44, true, kPaper, TextAlign::Center, true);
    banner.setActive(false);
    shot.DoubleShotText = &banner;

    GameObject& shotsLeft = uiBox(app, "ShotsLeft", &canvas, {0.5f, 1}, {150, -72}, {110, 84});
    addImage(shotsLeft, "ui/card", kTeal, 24.0f);
    addText(shotsLeft, "", 52, true, kPaper);
    shotsLeft.setActive(false);
    shot.ShotsLeft = &shotsLeft;

    // Shot clock and "Shoot!" at the player's end of the desk, prompts in the centre.
    manager.ShotClock = label(app, "ShotClock", &canvas, {0.5f, 1}, {0, -72}, {140, 110}, "", 96, kWarn, true, true)
                            .getComponent<Text>();
    manager.ShootPrompt = label(app, "ShootPrompt", &canvas, {0.5f, 1}, {0, -160}, {360, 70}, "", 60,
                                Color::red(), true, true)
                              .getComponent<Text>();
    manager.GoPrompt = label(app, "GoPrompt", &canvas, {0.5f, 0.5f}, {0, -40}, {860, 220}, "", 170, kGold, true, true)
                           .getComponent<Text>();

    // Bottom corners: emoji panel button and quit.
    GameObject& emojiManagerObject = app.createObject("EmojiManager");
    auto& emojis = emojiManagerObject.addComponent<EmojiManagerBot>();
    button(app, "EmojiButton", &canvas, {0, 1}, {20 + d::kButtonSize / 2, -14 - d::kButtonSize / 2},
           {d::kButtonSize, d::kButtonSize}, "ui/emoji_button", "", &click, [&app] {
               if (auto* e = EmojiManagerBot::Instance(app)) e->ToggleEmojiPanel();
           }, 0.0f);
    auto& sureQuit = app.createObject("SureQuit").addComponent<presentation::SureQuit>();
    button(app, "QuitButton", &canvas, {1, 1}, {-20 - d::kButtonSize / 2, -14 - d::kButtonSize / 2},
           {d::kButtonSize, d::kButtonSize}, "ui/quit_button", "", &click,
           [&sureQuit] { sureQuit.QuitMatch(); }, 0.0f);

    std::array<GameObject*, 8> ownEmojis{};
    for (int i = 0; i < 8; ++i) {
        GameObject& s = uiBox(app, "Emoji" + std::to_string(i + 1) + "Own", &canvas, {0, 1}, {150, -250}, {150, 150});
        addImage(s, "ui/bubble_own");
        GameObject& face = uiBox(app, "EmojiFace" + std::to_string(i + 1), &s, {0.5f, 0.5f}, {0, -6}, {104, 104});
        addImage(face, "emojis/" + std::to_string(i + 1));
        s.setActive(false);
        ownEmojis[i] = &s;
    }
    GameObject& emojiPanel = uiBox(app, "SendEmojiPanel", &canvas, {0, 1}, {16, -150}, {456, 236}, {0, 1});
    addImage(emojiPanel, "ui/panel", Color::white(), 32.0f);
    using Send = void (EmojiManagerBot::*)();
    constexpr std::array<Send, 8> sends{&EmojiManagerBot::SendEmoji1Local, &EmojiManagerBot::SendEmoji2Local,
                                        &EmojiManagerBot::SendEmoji3Local, &EmojiManagerBot::SendEmoji4Local,
                                        &EmojiManagerBot::SendEmoji5Local, &EmojiManagerBot::SendEmoji6Local,
                                        &EmojiManagerBot::SendEmoji7Local, &EmojiManagerBot::SendEmoji8Local};
    for (int i = 0; i < 8; ++i) {
        const Vec2 pos{20 + 48 + (i % 4) * 104.0f, 20 + 48 + (i / 4) * 104.0f};
        Send send = sends[i];
        button(app, "SendEmoji" + std::to_string(i + 1), &emojiPanel, {0, 0}, pos, {96, 96},
               "emojis/" + std::to_string(i + 1), "", &click, [&app, send] {
                   if (auto* e = EmojiManagerBot::Instance(app)) (e->*send)();
               }, 0.0f);
    }
    emojiPanel.setActive(false);

    // Leaving asks first; the panel covers the whole screen so nothing under it takes the tap.
    GameObject& quitScreen = uiStretch(app, "SureQuitPanel", &canvas);
    addImage(quitScreen, "ui/white", kInk.withAlpha(0.55f));
    UiRect::on(quitScreen).order = 100;
    GameObject& quitPanel = uiBox(app, "SureQuitBox", &quitScreen, {0.5f, 0.5f}, {0, 0}, {680, 420});
    addImage(quitPanel, "ui/panel", Color::white(), 48.0f);
    label(app, "SureQuitTitle", &quitPanel, {0.5f, 0.0f}, {0, 60}, {600, 90}, "Leave the match?", 64, kInk);
    label(app, "SureQuitHint", &quitPanel, {0.5f, 0.0f}, {0, 150}, {600, 60}, "Your opponent keeps playing.",
          36, Color::rgb(0x5E5E9A), false);
    button(app, "SureQuitNo", &quitPanel, {0.5f, 1.0f}, {-150, -90}, {260, 112}, "ui/button_primary", "STAY",
           &click, [&sureQuit] { sureQuit.NoSorry(); });
    button(app, "SureQuitYes", &quitPanel, {0.5f, 1.0f}, {150, -90}, {260, 112}, "ui/button", "LEAVE", &click,
           [&sureQuit] { sureQuit.YesQuit(); }, 24.0f, kInk);
    sureQuit.SurePanel = &quitScreen;
    quitScreen.setActive(false);
    emojis.SendEmojiPanel = &emojiPanel;
    emojis.Emoji1Own = ownEmojis[0];
    emojis.Emoji2Own = ownEmojis[1];
    emojis.Emoji3Own = ownEmojis[2];
    emojis.Emoji4Own = ownEmojis[3];
    emojis.Emoji5Own = ownEmojis[4];
    emojis.Emoji6Own = ownEmojis[5];
    emojis.Emoji7Own = ownEmojis[6];
    emojis.Emoji8Own = ownEmojis[7];

    // End screens.
    EndScreen win = buildEndScreen(app, &canvas, "WinScreen", "YOU WIN!", kTeal, &click);
    auto& winScreen = win.root->addComponent<WinScreenBot>();
    wireEndScreen(winScreen, win);
    winScreen.LevelUp = win.levelUp;
    winScreen.WinHorn = &addSound(*win.root, "sounds/win_horn");
    EndScreen lost = buildEndScreen(app, &canvas, "LostScreen", "YOU LOST", kCoral, &click);
    auto& lostScreen = lost.root->addComponent<LostScreenBot>();
    wireEndScreen(lostScreen, lost);
    lostScreen.LoseHorn = &addSound(*lost.root, "sounds/lose_horn");
    manager.WinScreenObject = win.root;
    manager.LostScreenObject = lost.root;
    manager.WinScreenOptionals = win.optionals;
    manager.LostScreenOptionals = lost.optionals;

    // The bot's shooter.
    GameObject& botObject = app.createObject("Vexo");
    auto& bot = botObject.addComponent<vexoBehaviour>();
    bot.coin = &coin;
    bot.KeeperPosition = &keeperTip;
    bot.Collectible = &collectible;
    bot.MyIce = &myIce;
    bot.ShotsLeft = &shotsLeft;
    bot.Smiley1 = smileys[0];
    bot.Smiley2 = smileys[1];
    bot.Smiley3 = smileys[2];
    bot.Smiley4 = smileys[3];
    bot.Smiley5 = smileys[4];
    bot.Smiley6 = smileys[5];
    bot.Smiley7 = smileys[6];
    bot.Smiley8 = smileys[7];

    // The player shoots first: the player's hand and keeper start hidden.
    playerHand.setActive(false);
    playerKeeper.setActive(false);
}

}  // namespace tiltaro::app
