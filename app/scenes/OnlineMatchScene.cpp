#include "app/scenes/OnlineMatchScene.h"

#include <algorithm>
#include <string>

#include "app/kit/ConnectionWarning.h"
#include "app/kit/DeskBuilder.h"
#include "app/kit/DeskLayout.h"
#include "app/kit/EmojiPanel.h"
#include "app/kit/EndScreenLayout.h"
#include "app/kit/EndScreens.h"
#include "app/kit/LeaveDialog.h"
#include "app/kit/MatchHud.h"
#include "app/kit/TextFit.h"
#include "app/kit/UiKit.h"
#include "backend/InternetChecker.h"
#include "match/view/Emojis.h"
#include "match/view/EndScreen.h"
#include "match/view/FreezeSound.h"
#include "online/ConnectionManager.h"
#include "online/EmojiExchange.h"
#include "online/FocusCheck.h"
#include "online/HandColor.h"
#include "online/HandSwitch.h"
#include "online/KeeperSync.h"
#include "online/NetCatalogue.h"
#include "online/goalSign.h"
#include "online/keeperFaceMouse.h"
#include "online/networkCoinShoot.h"
#include "online/networkGameManager.h"
#include "online/networkPowerUpController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "presentation/SureQuit.h"

namespace tiltaro::app {

namespace {

using namespace online;
namespace d = desk;

// ART: every tappable thing is at least 96 x 96 reference pixels.
constexpr float kTapSize = 96.0f;
constexpr float kOwnCardWidth = 320.0f;
constexpr float kClockWidth = 136.0f;

AudioSource& addSound(GameObject& o, std::string clip) {
    auto& a = o.addComponent<AudioSource>();
    a.clip = std::move(clip);
    return a;
}

// An object the two phones share under the same network id.
GameObject& networked(AppContext& app, std::string name, std::uint32_t id,
                      GameObject* on = nullptr) {
    GameObject& o = on ? *on : app.createObject(std::move(name));
    o.addComponent<NetworkView>().setSceneViewId(id);
    return o;
}

void addFreeze(GameObject& ice) {
    ice.addComponent<match::FreezeSound>(
        match::FreezeSound::Def{.sound = ice.getComponent<AudioSource>()});
}

match::EndScreen::Def endScreenOf(const kit::EndScreen& built, bool win, AudioSource* horn) {
    return {.win = win,
            .ratingCounter = built.ratingCounter,
            .currentLevel = built.currentLevel,
            .nextLevel = built.nextLevel,
            .score = built.score,
            .levelSlider = built.levelSlider,
            .levelUp = built.levelUp,
            .horn = horn};
}

// A player's hand, as each phone builds it for a player entering the room.
GameObject* buildPlayerHand(AppContext& app, const NetInstantiation& at) {
    const bool bottom = at.position.y < 0.0f;
    GameObject& hand =
        kit::buildHand(app, bottom ? "PlayerHand" : "OppoHand", at.position, at.rotation.angleZ());
    hand.addComponent<NetworkView>();
    auto& handSwitch = hand.addComponent<HandSwitch>();
    const auto& parts = hand.children();
    // The kit's fingers come thumb first; the stream carries the long fingers first.
    if (parts.size() >= 6) {
        for (int i = 0; i < 4; ++i)
            handSwitch.colliders[i] = parts[i + 1]->getComponent<Collider2D>();
        handSwitch.colliders[4] = parts[0]->getComponent<Collider2D>();
        handSwitch.handsArea = parts[5]->getComponent<Collider2D>();
    }
    handSwitch.renderers[0] = hand.getComponent<SpriteRenderer>();
    hand.addComponent<KeeperSync>().MainCamera = app.mainCamera();
    hand.addComponent<HandColor>();
    // Calls and streams that arrive with the object find their handlers at once.
    app.flushPending();
    return &hand;
}

Text& infoPopup(AppContext& app, const char* name, GameObject* canvas, float x,
                GameObject*& popup) {
    Image& card = kit::plate(app, {.box = {.name = name,
                                           .parent = canvas,
                                           .anchor = {0, 0},
                                           .position = {x, d::kBannerHeight + 120},
                                           .size = {300, 70},
                                           .pivot = {0, 0}},
                                   .sprite = "ui/card",
                                   .color = kit::kInk.withAlpha(0.9f),
                                   .slice = 24.0f,
                                   .catchesTaps = false});
    popup = &card.gameObject();
    popup->setActive(false);
    return kit::addText(card.gameObject(), "", kit::body(32, kit::kPaper));
}

// The rematch card's offer button stands in the middle until the decline button joins it.
class RematchButtons : public Component {
public:
    GameObject* offer = nullptr;
    GameObject* decline = nullptr;
    void lateUpdate() override {
        if (!offer || !decline) return;
        UiRect& r = UiRect::on(*offer);
        const float x = decline->activeSelf() ? -150.0f : 0.0f;
        if (r.position.x != x) r.position.x = x;
    }
};

// Makes a picture of the match bar a button: a press anywhere in a finger-sized square about it,
// and never outside the bar, so the desk under the bar keeps every press.
void tappable(AppContext& app, Image& picture, const char* name, std::function<void()> onClick) {
    const Rect shown = UiRect::on(picture.gameObject()).rect();
    const float top = d::kBannerHeight;
    const float bottom = d::kBannerHeight + d::kMatchBarHeight;
    const float side = std::min(kTapSize, d::kMatchBarHeight);
    const Vec2 centre = shown.center();
    const float y = std::clamp(centre.y - side / 2, top, bottom - side);
    Image& area = kit::plate(app, {.box = {.name = name,
                                           .parent = picture.gameObject().parent(),
                                           .anchor = {0, 0},
                                           .size = {side, side},
                                           .pivot = {0, 0}},
                                   .color = Color::white().withAlpha(0.0f)});
    // The card's box places its children; the square keeps its place on the screen.
    const Rect card = UiRect::on(*picture.gameObject().parent()).rect();
    UiRect::on(area.gameObject()).position = {centre.x - side / 2 - card.x, y - card.y};
    area.gameObject().addComponent<Button>().onClick = std::move(onClick);
}

// The clock card on the right also carries the own name, in the own side's colour: the opponent's
// card on the left, the score between, the own card with the clock on the right.
Text& ownNameOnClockCard(AppContext& app, const kit::MatchHud& hud) {
    GameObject& card = *hud.gameClock->gameObject().parent();
    UiRect::on(card).size.x = kOwnCardWidth;
    UiRect& clockBox = UiRect::on(hud.gameClock->gameObject());
    clockBox.anchorMin = clockBox.anchorMax = {1, 0.5f};
    clockBox.pivot = {1, 0.5f};
    clockBox.position = {-8, 4};
    clockBox.size = {kClockWidth, 80};
    // "Overtime" still fits the clock's place, smaller.
    if (auto* fit = hud.gameClock->gameObject().getComponent<kit::FitText>()) fit->minSize = 20.0f;
    kit::plate(app, {.box = {.name = "ClockDivider",
                             .parent = &card,
                             .anchor = {1, 0.5f},
                             .position = {-kClockWidth - 12, 6},
                             .size = {3, 54},
                             .pivot = {1, 0.5f}},
                     .sprite = "ui/white",
                     .color = kit::kSilver.withAlpha(0.5f),
                     .catchesTaps = false});
    return kit::label(app, {.box = {.name = "MyName",
                                    .parent = &card,
                                    .anchor = {0, 0.5f},
                                    .position = {18, 6},
                                    .size = {kOwnCardWidth - kClockWidth - 42, 44},
                                    .pivot = {0, 0.5f}},
                            .style = {32, true, kit::kOwn, TextAlign::Left},
                            .fit = true});
}

}  // namespace

void buildOnlineMatchScene(AppContext& app) {
    GameObject& managerObject = networked(app, "GameManager", viewid::GameManager);
    auto& manager = managerObject.addComponent<networkGameManager>();
    auto& matchmaking = app.createObject("ConnectionManager").addComponent<ConnectionManager>();
    auto& meters =
        networked(app, "PowerUpManager", viewid::PowerUps).addComponent<networkPowerUpController>();
    GameObject& focusObject = networked(app, "FocusCheck", viewid::Focus);
    auto& focus = focusObject.addComponent<FocusCheck>();
    backend::setConnectionListener(
        app, focusObject, [&focus] { focus.ImAway(); }, [&focus] { focus.ImBack(); });
    GameObject& emojiObject = networked(app, "EmojiManager", viewid::Emojis);
    auto& emojiExchange = emojiObject.addComponent<EmojiExchange>();

    kit::Desk desk = kit::buildDesk(app, {.hands = false});
    manager.MainCamera = desk.camera;
    manager.Classroom = desk.classroom;
    manager.DeskOverlay = desk.deskOverlay;
    manager.Clatter = &addSound(*desk.sounds, "sounds/clatter");
    manager.Bell = &addSound(*desk.sounds, "sounds/bell");
    manager.Collectible = desk.collectible;
    manager.Coin = desk.coin;
    // This scene's copy: an older one found by its tag goes when this one wakes.
    manager.ClassAmbientSound = desk.ambience;
    for (int i = 0; i < kit::kBatteryFrames; ++i)
        manager.Battery.push_back("collectible/battery" + std::to_string(i));

    auto& bottomKeeper =
        networked(app, "", viewid::Keeper, desk.bottomKeeper).addComponent<keeperFaceMouse>();
    bottomKeeper.end = DeskEnd::Bottom;
    bottomKeeper.MainCamera = desk.camera;
    auto& topKeeper =
        networked(app, "", viewid::KeeperTop, desk.topKeeper).addComponent<keeperFaceMouse>();
    topKeeper.end = DeskEnd::Top;
    topKeeper.MainCamera = desk.camera;
    addFreeze(*desk.bottomIce);
    addFreeze(*desk.topIce);

    networked(app, "GoalSignSync", viewid::GoalSign).addComponent<goalSign>().goalSignObject =
        desk.goalSign;

    networked(app, "", viewid::Coin, desk.coin);
    auto& shot = desk.coin->addComponent<networkCoinShoot>();
    shot.MainCamera = desk.camera;
    shot.CoinShootNotCurve = desk.aimLine;
    shot.goalSign = desk.goalSign;
    shot.Collectible = desk.collectible;
    shot.BottomFreezer = desk.bottomIce;
    shot.TopFreezer = desk.topIce;
    shot.goalSound = &addSound(*desk.sounds, "sounds/cheer");
    shot.CollectibleSound = &addSound(*desk.sounds, "sounds/pickup");
    shot.PowerupSound = &addSound(*desk.sounds, "sounds/powerup");

    kit::MatchHud hud = kit::buildMatchHud(app);
    GameObject* canvas = hud.canvas;
    // A lost connection warns the player and, through the focus check, tells the opponent.
    kit::buildConnectionCheck(app);
    manager.OpponentCard = hud.opponentName->gameObject().parent();
    manager.OpponentNameText = hud.opponentName;
    manager.OpponentLevel = hud.opponentLevel;
    manager.OpponentFlag = hud.opponentFlag;
    manager.OpponentBadge = hud.opponentBadge;
    manager.TimeBoard = hud.gameClock;
    manager.ShotClockText = hud.shotClock;
    manager.GamePrompt = hud.shootPrompt;
    manager.ScoField = hud.score;
    manager.ownPowerUpSlider = hud.ownMeter.bar;
    manager.opponentPowerUpSlider = hud.opponentMeter.bar;
    meters.ownPowerUpSlider = hud.ownMeter.bar;
    meters.opponentPowerUpSlider = hud.opponentMeter.bar;
    meters.myGlow = hud.ownMeter.glow;
    meters.opponentGlow = hud.opponentMeter.glow;
    shot.DoubleShotText = hud.banner;
    shot.ShotsLeft = hud.shotsLeft;

    manager.CountryText =
        &infoPopup(app, "WhatCountryIsThis", canvas, 12, manager.WhatCountryIsThis);
    manager.BadgeText = &infoPopup(app, "WhatBadgeIsThis", canvas, 62, manager.WhatBadgeIsThis);
    tappable(app, *hud.opponentFlag, "BotFlagTap", [&manager] { manager.ToggleCountryInfo(); });
    tappable(app, *hud.opponentBadge, "BotBadgeTap", [&manager] { manager.ShowBadgeName(); });
    manager.MyNameText = &ownNameOnClockCard(app, hud);
    Text& waiting = kit::label(app, {.box = {.name = "WaitingPrompt",
                                             .parent = canvas,
                                             .position = {0, -120},
                                             .size = {860, 160}},
                                     .style = kit::prompt(88, kit::kGold),
                                     .fit = true,
                                     .minSize = 34.0f});
    manager.WaitingPrompt = &waiting;
    matchmaking.waitingPrompt = &waiting;
    Button& retry = kit::button(
        app,
        {.box = {.name = "RetryButton", .parent = canvas, .position = {0, 40}, .size = {300, 112}},
         .sprite = "ui/button_primary",
         .caption = "RETRY",
         .click = desk.click,
         .onClick = [&matchmaking] { matchmaking.Retry(); }});
    matchmaking.RetryButton = &retry.gameObject();
    matchmaking.MainCam = &desk.camera->gameObject();
    matchmaking.playerPrefab = kPlayerTemplate;
    matchmaking.firstPlacement = {d::kPlayerWrist, {0, 0, 0}};
    matchmaking.secondPlacement = {d::kBotWrist, {0, 0, d::kBotHandRotation}};
    // The second player's view is the first's turned about the middle of the desk.
    matchmaking.secondCameraPosition = {d::kCameraPosition.x,
                                        d::kPlayerGoalLine + d::kBotGoalLine - d::kCameraPosition.y,
                                        d::kCameraPosition.z};

    // The opponent is away: the panel with the countdown.
    GameObject& gone = kit::dimmer(app, "OpponentGonePanel", canvas, 0.35f);
    Image& goneCard =
        kit::plate(app, {.box = {.name = "OpponentGoneCard", .parent = &gone, .size = {620, 360}},
                         .sprite = "ui/panel",
                         .slice = 48.0f});
    kit::label(app, {.box = {.name = "OpponentGoneTitle",
                             .parent = &goneCard.gameObject(),
                             .anchor = {0.5f, 0},
                             .position = {0, 80},
                             .size = {560, 80}},
                     .text = "OPPONENT AWAY",
                     .style = kit::heading(60, kit::kOpponent)});
    focus.OpponentGoneCountdownText = &kit::label(app, {.box = {.name = "OpponentGoneCountdown",
                                                                .parent = &goneCard.gameObject(),
                                                                .anchor = {0.5f, 0},
                                                                .position = {0, 220},
                                                                .size = {300, 150}},
                                                        .style = kit::heading(130, kit::kInk)});
    focus.OpponentGonePanel = &gone;

    kit::EmojiPanel panel =
        kit::buildEmojiPanel(app, {.canvas = canvas,
                                   .click = desk.click,
                                   .onToggle =
                                       [&app] {
                                           if (auto* e = match::Emojis::Instance(app)) e->toggle();
                                       },
                                   .onSend =
                                       [&app](int n) {
                                           if (auto* e = match::Emojis::Instance(app)) e->send(n);
                                       }});
    emojiObject.addComponent<match::Emojis>(
        match::Emojis::Def{.panel = panel.panel,
                           .own = panel.ownBubbles,
                           .opponent = hud.opponentEmotes,
                           .sent = [&emojiExchange](int n) { emojiExchange.send(n); }});

    auto& sureQuit = app.createObject("SureQuit").addComponent<presentation::SureQuit>();
    sureQuit.SurePanel =
        &kit::buildLeaveDialog(app, {.canvas = canvas,
                                     .click = desk.click,
                                     .onQuit = [&sureQuit] { sureQuit.QuitMatch(); },
                                     .onStay = [&sureQuit] { sureQuit.NoSorry(); },
                                     .onLeave = [&sureQuit] { sureQuit.YesQuit(); }});

    // After a random match CONTINUE leaves through an interstitial; after a friend match it looks
    // for the next match with the same friend.
    auto next = [&app, &manager] {
        if (app.prefs().getString("randomHostJoin") == "random")
            manager.ActivateVideoAd();
        else
            manager.NextMatch();
    };
    auto menu = [&manager] { manager.exitToMenu(); };
    kit::EndScreen win = kit::buildEndScreen(app, {.name = "WinScreen",
                                                   .canvas = canvas,
                                                   .title = "YOU WIN!",
                                                   .accent = kit::kOwn,
                                                   .levelUpBadge = true,
                                                   .click = desk.click,
                                                   .onContinue = next,
                                                   .onMenu = menu});
    win.root->addComponent<match::EndScreen>(
        endScreenOf(win, true, &addSound(*win.root, "sounds/win_horn")));
    kit::EndScreen lost = kit::buildEndScreen(app, {.name = "LostScreen",
                                                    .canvas = canvas,
                                                    .title = "YOU LOST",
                                                    .accent = kit::kOpponent,
                                                    .click = desk.click,
                                                    .onContinue = next,
                                                    .onMenu = menu});
    auto endLost = endScreenOf(lost, false, &addSound(*lost.root, "sounds/lose_horn"));
    endLost.levelTitle = &kit::label(app, {.box = {.name = "LostScreenLevelTitle",
                                                   .parent = lost.optionals,
                                                   .anchor = {1, 0},
                                                   .position = {-20, 20},
                                                   .size = {220, 50},
                                                   .pivot = {1, 0}},
                                           .style = kit::heading(40, kit::kOwn)});
    lost.root->addComponent<match::EndScreen>(endLost);
    manager.WinScreenObject = win.root;
    manager.LostScreenObject = lost.root;
    manager.WinOptionals = win.optionals;
    manager.LostOptionals = lost.optionals;
    manager.ScoreOnWinscreen = win.score;

    // The rematch offer lies where a random match shows the rating, over either end screen.
    Image& rematchCard = kit::plate(app, {.box = {.name = "RematchScreen",
                                                  .parent = canvas,
                                                  .anchor = {0.5f, 0},
                                                  .position = {0, 930},
                                                  .size = {640, 240}},
                                          .sprite = "ui/card",
                                          .slice = 28.0f});
    GameObject& rematch = rematchCard.gameObject();
    manager.RematchPrompt = &kit::label(app, {.box = {.name = "RematchPrompt",
                                                      .parent = &rematch,
                                                      .anchor = {0.5f, 0},
                                                      .position = {0, 56},
                                                      .size = {600, 56}},
                                              .style = kit::body(38, kit::kInk),
                                              .fit = true});
    Button& offer = kit::button(app, {.box = {.name = "RematchButton",
                                              .parent = &rematch,
                                              .anchor = {0.5f, 0},
                                              .position = {0, 160},
                                              .size = {280, 100}},
                                      .sprite = "ui/button_primary",
                                      .caption = "Rematch!",
                                      .click = desk.click,
                                      .onClick = [&manager] { manager.SendRematchOffer(); }});
    manager.RematchButtonText = offer.gameObject().getComponentInChildren<Text>();
    Button& decline = kit::button(app, {.box = {.name = "DeclineButton",
                                                .parent = &rematch,
                                                .anchor = {0.5f, 0},
                                                .position = {150, 160},
                                                .size = {280, 100}},
                                        .caption = "DECLINE",
                                        .captionStyle = {0.0f, true, kit::kInk},
                                        .click = desk.click,
                                        .onClick = [&manager] { manager.DeclineRematch(); }});
    manager.DeclineButton = &decline.gameObject();
    auto& buttons = rematch.addComponent<RematchButtons>();
    buttons.offer = &offer.gameObject();
    buttons.decline = &decline.gameObject();
    for (GameObject* screen : {win.root, lost.root})
        if (auto* layout = screen->getComponent<kit::EndScreenLayout>())
            layout->giveWayTo(&rematch);
    manager.RematchScreen = &rematch;
    rematch.setActive(false);

    if (app.hasNetwork())
        app.network().registerTemplate(kPlayerTemplate, [&app](const NetInstantiation& at) {
            return buildPlayerHand(app, at);
        });
    else
        app.log().error("No room service: the online match cannot find an opponent.");
}

}  // namespace tiltaro::app
