/*
 * Assembles the online match: it creates the objects that carry network views, builds the desk,
 * the HUD and the pop-up screens from the kit, and attaches the online components to them. One
 * OnlineMatchManager::Def passes through several builders, which fill in its pointers, and the
 * manager gets it in one piece through configure(). The tap handlers look up their component when
 * pressed and do nothing if there is none. Order counts: the network objects come before the
 * panels that attach to them, and the end screens before the rematch card. The hands come later,
 * on demand, through the template registered last.
 */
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
#include "online/DefendingHand.h"
#include "online/DeskEnds.h"
#include "online/EmojiExchange.h"
#include "online/GoalSignSync.h"
#include "online/HandAim.h"
#include "online/HandSkinSync.h"
#include "online/Matchmaking.h"
#include "online/NetCatalogue.h"
#include "online/OnlineFocusCheck.h"
#include "online/OnlineKeeper.h"
#include "online/OnlineMatchManager.h"
#include "online/OnlineMeters.h"
#include "online/OnlineShotController.h"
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

namespace tiltaro::app {

namespace {

using namespace online;
namespace d = desk;

// ART: every tappable thing is at least 96 x 96 reference pixels.
constexpr float kTapSize = 96.0f;
// Room for both name and clock: the name gets 320 - 136 - 42 = 142 from x = 18, so it ends at 160,
// short of the divider, whose left edge is at 320 - 136 - 12 - 3 = 169.
constexpr float kOwnCardWidth = 320.0f;
constexpr float kClockWidth = 136.0f;

// An object the two phones share under the same network id.
GameObject& networked(AppContext& app, std::string name, std::uint32_t id,
                      GameObject* on = nullptr) {
    // With an existing object in `on` the name is ignored, which is why the keepers and the coin
    // pass an empty one. The id must be the same on both phones, since it pairs their two copies.
    GameObject& o = on ? *on : app.createObject(std::move(name));
    o.addComponent<NetworkView>().setSceneViewId(id);
    return o;
}

// A player's hand, as each phone builds it for a player entering the room: one hand a player, at
// that player's end of the desk, whatever else a modified phone asks for.
GameObject* buildPlayerHand(AppContext& app, const NetInstantiation& at) {
    // A player's hand may lie at either end on this phone, so both names are searched and the
    // view's owner number decides. The check runs before anything is built, so a refused request
    // leaves no half-made object behind.
    for (const char* name : {"PlayerHand", "OppoHand"})
        if (GameObject* o = app.find(name))
            if (auto* view = o->getComponent<NetworkView>();
                view && view->ownerNumber() == at.ownerNumber) {
                app.log().error("Player " + std::to_string(at.ownerNumber) +
                                " asked for a second hand; refused.");
                return nullptr;
            }
    const bool local = at.ownerNumber == app.network().localNumber();
    // The own hand lies at the own end, the other player's at the opposite one. On a phone whose
    // end is Top, the local hand gives (false == true) = false, the top; the remote hand gives
    // (false == false) = true, the bottom.
    const bool bottom = (ownEnd(app) == DeskEnd::Bottom) == local;
    const Vec3 spot = bottom ? d::kPlayerWrist : d::kBotWrist;
    // Compares x and y with half a unit of tolerance, and only reports: the position that was sent
    // is not used for building, so the hand goes to `spot` in either case.
    if ((Vec2{at.position.x, at.position.y} - Vec2{spot.x, spot.y}).length() > 0.5f)
        app.log().error("Player " + std::to_string(at.ownerNumber) +
                        " placed its hand off its end of the desk; it lies at its end.");
    GameObject& hand = kit::buildHand(app, bottom ? "PlayerHand" : "OppoHand", spot,
                                      bottom ? 0.0f : d::kBotHandRotation);
    hand.addComponent<NetworkView>();
    DefendingHand::Def parts;
    // Index 5 is read below, so the block needs at least six children: the thumb, four long
    // fingers and the hand's area. With fewer it is skipped whole, and the colliders and the area
    // keep the defaults of the Def.
    const auto& fingers = hand.children();
    // The kit's fingers come thumb first; the stream carries the long fingers first.
    if (fingers.size() >= 6) {
        // Child 1 goes to slot 0 and child 4 to slot 3; the thumb, child 0, takes slot 4. Both
        // phones must keep this order, or a streamed finger would be applied to the wrong
        // collider.
        for (int i = 0; i < 4; ++i) parts.colliders[i] = fingers[i + 1]->getComponent<Collider2D>();
        parts.colliders[4] = fingers[0]->getComponent<Collider2D>();
        parts.handsArea = fingers[5]->getComponent<Collider2D>();
    }
    parts.renderers[0] = hand.getComponent<SpriteRenderer>();
    hand.addComponent<DefendingHand>(parts);
    hand.addComponent<HandAim>(HandAim::Def{.camera = app.mainCamera()});
    hand.addComponent<HandSkinSync>();
    // Calls and streams that arrive with the object find their handlers at once.
    app.flushPending();
    return &hand;
}

// Gives back two things: the text as its result and the card through `popup`, so the caller can
// reword the one and show or hide the other. Anchor and pivot are both the top left corner, so x
// is the card's left edge. The card starts hidden and lets presses through to what lies under it.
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
    // Checking here means that whoever shows or hides the decline button need not move the other.
    // With decline shown at its fixed x = 150, the offer goes to -150: two buttons 280 wide then
    // span -290 to -10 and 10 to 290, with a gap of 20 and inside the card's 640. With it hidden
    // the offer returns to 0. Until both pointers are set, nothing happens.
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
    // The picture needs a parent, because the square becomes its sibling there. The rectangles are
    // read once, so the picture must already have its final place in the card; a later move of the
    // card carries the square along.
    const Rect shown = UiRect::on(picture.gameObject()).rect();
    const float top = d::kBannerHeight;
    const float bottom = d::kBannerHeight + d::kMatchBarHeight;
    // Capping the side at the bar's height also keeps the clamp below valid, since std::clamp
    // needs a lower bound that is not above the upper one. In a bar 80 high, say, the side is 80
    // and both bounds equal `top`, so the square fills the bar's height.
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
    // Turns screen coordinates into an offset from the card's top left corner, where the anchor
    // lies. With a card at x = 20 and a picture centred at x = 100, a side of 96 gives 100 - 48 -
    // 20 = 32.
    UiRect::on(area.gameObject()).position = {centre.x - side / 2 - card.x, y - card.y};
    area.gameObject().addComponent<Button>().onClick = std::move(onClick);
}

// The clock card on the right also carries the own name, in the own side's colour: the opponent's
// card on the left, the score between, the own card with the clock on the right.
Text& ownNameOnClockCard(AppContext& app, const kit::MatchHud& hud) {
    GameObject& card = *hud.gameClock->gameObject().parent();
    UiRect::on(card).size.x = kOwnCardWidth;
    UiRect& clockBox = UiRect::on(hud.gameClock->gameObject());
    // Both anchors on the right edge tie the clock to that side, so the widened card leaves its
    // left part free for the name. The clock covers 8 to 144 units in from the right edge.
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

// The shared desk objects of both phones: the keepers, the goal sign's stream and the coin.
void buildDeskObjects(AppContext& app, const kit::Desk& desk, const kit::MatchHud& hud,
                      OnlineMatchManager::Def& match) {
    match.camera = desk.camera;
    match.classroom = desk.classroom;
    match.deskOverlay = desk.deskOverlay;
    match.clatter = &kit::addSound(*desk.sounds, "sounds/clatter");
    match.bell = &kit::addSound(*desk.sounds, "sounds/bell");
    match.collectible = desk.collectible;
    // This scene's copy: an older one found by its tag goes when this one wakes.
    match.ambience = desk.ambience;

    // The desk has already made the keepers; networked() puts a view on each under a fixed id. The
    // ids follow the end of the desk, not the player, so the bottom keeper is the same one on both
    // phones.
    networked(app, "", viewid::Keeper, desk.bottomKeeper)
        .addComponent<OnlineKeeper>(
            OnlineKeeper::Def{.end = DeskEnd::Bottom, .camera = desk.camera});
    networked(app, "", viewid::KeeperTop, desk.topKeeper)
        .addComponent<OnlineKeeper>(OnlineKeeper::Def{.end = DeskEnd::Top, .camera = desk.camera});

    networked(app, "GoalSignSync", viewid::GoalSign)
        .addComponent<GoalSignSync>(GoalSignSync::Def{.sign = desk.goalSign});

    networked(app, "", viewid::Coin, desk.coin);
    desk.coin->addComponent<OnlineShotController>(
        OnlineShotController::Def{.camera = desk.camera,
                                  .aimLine = desk.aimLine,
                                  .goalSign = desk.goalSign,
                                  .banner = hud.banner,
                                  .shotsLeft = hud.shotsLeft,
                                  .bottomFreezer = desk.bottomIce,
                                  .topFreezer = desk.topIce,
                                  .goalSound = &kit::addSound(*desk.sounds, "sounds/cheer"),
                                  .collectibleSound = &kit::addSound(*desk.sounds, "sounds/pickup"),
                                  .powerUpSound = &kit::addSound(*desk.sounds, "sounds/powerup")});
}

// The opponent's card with its info pop-ups, and the own name on the clock card.
void buildCards(AppContext& app, const kit::MatchHud& hud, OnlineMatchManager::Def& match) {
    match.hud = hud;
    match.opponentCard = hud.opponentName->gameObject().parent();
    match.countryText = &infoPopup(app, "WhatCountryIsThis", hud.canvas, 12, match.countryInfo);
    match.badgeText = &infoPopup(app, "WhatBadgeIsThis", hud.canvas, 62, match.badgeInfo);
    // The lookup happens at the press, not while building: if Instance() gives null then, the tap
    // does nothing. `app` is captured by reference and so must outlive the button.
    tappable(app, *hud.opponentFlag, "BotFlagTap", [&app] {
        if (auto* m = OnlineMatchManager::Instance(app)) m->ToggleCountryInfo();
    });
    tappable(app, *hud.opponentBadge, "BotBadgeTap", [&app] {
        if (auto* m = OnlineMatchManager::Instance(app)) m->ShowBadgeName();
    });
    match.myName = &ownNameOnClockCard(app, hud);
}

// The matchmaking's status line, its retry button, and where the two players and cameras stand.
void buildMatchmaking(AppContext& app, const kit::Desk& desk, GameObject* canvas,
                      GameObject& matchmaking, OnlineMatchManager::Def& match) {
    // One label serves two components: Matchmaking takes it for its status, and the match manager
    // gets the same text as its waiting prompt. Whatever either writes there replaces what the
    // other showed.
    Text& waiting = kit::label(app, {.box = {.name = "WaitingPrompt",
                                             .parent = canvas,
                                             .position = {0, -120},
                                             .size = {860, 160}},
                                     .style = kit::prompt(88, kit::kGold),
                                     .fit = true,
                                     .minSize = 34.0f});
    match.waitingPrompt = &waiting;
    Button& retry = kit::button(
        app,
        {.box = {.name = "RetryButton", .parent = canvas, .position = {0, 40}, .size = {300, 112}},
         .sprite = "ui/button_primary",
         .caption = "RETRY",
         .click = desk.click,
         .onClick = [&app] {
             if (auto* m = Matchmaking::Instance(app)) m->Retry();
         }});
    // The placements use the same wrist spots as buildPlayerHand(), so a hand asked for at its own
    // placement passes the distance check there. The second camera's y is mirrored about the
    // middle between the goal lines: with lines at -4 and 6, say, a camera at 0 goes to -4 + 6 - 0
    // = 2, as far above the middle of 1 as it was below. x and z stay the same.
    matchmaking.addComponent<Matchmaking>(Matchmaking::Def{
        .playerTemplate = kPlayerTemplate,
        .status = &waiting,
        .camera = &desk.camera->gameObject(),
        .retryButton = &retry.gameObject(),
        .firstPlacement = {d::kPlayerWrist, {0, 0, 0}},
        .secondPlacement = {d::kBotWrist, {0, 0, d::kBotHandRotation}},
        // The second player's view is the first's turned about the middle of the desk.
        .secondCameraPosition = {d::kCameraPosition.x,
                                 d::kPlayerGoalLine + d::kBotGoalLine - d::kCameraPosition.y,
                                 d::kCameraPosition.z}});
}

// The opponent is away: the panel with the countdown.
void buildAwayPanel(AppContext& app, GameObject* canvas, GameObject& focus) {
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
    Text& countdown = kit::label(app, {.box = {.name = "OpponentGoneCountdown",
                                               .parent = &goneCard.gameObject(),
                                               .anchor = {0.5f, 0},
                                               .position = {0, 220},
                                               .size = {300, 150}},
                                       .style = kit::heading(130, kit::kInk)});
    focus.addComponent<OnlineFocusCheck>(
        OnlineFocusCheck::Def{.awayPanel = &gone, .countdown = &countdown});
}

// An emoji's number goes through the `sent` callback to the exchange, which the callback holds by
// reference. That works because both components sit on the same emoji object and so share its
// lifetime.
void buildEmojis(AppContext& app, const kit::Desk& desk, const kit::MatchHud& hud,
                 GameObject& emojiObject, EmojiExchange& exchange) {
    kit::EmojiPanel panel = kit::buildEmojiPanel(app, {.canvas = hud.canvas, .click = desk.click});
    emojiObject.addComponent<match::Emojis>(
        match::Emojis::Def{.panel = panel.panel,
                           .own = panel.ownBubbles,
                           .opponent = hud.opponentEmotes,
                           .sent = [&exchange](int n) { exchange.send(n); }});
}

// The win and loss screens. After a random match CONTINUE leaves through an interstitial; after
// a friend match it looks for the next match with the same friend.
void buildEndScreens(AppContext& app, const kit::Desk& desk, GameObject* canvas,
                     OnlineMatchManager::Def& match) {
    // The preference is read at the press, so the button follows the value of that moment rather
    // than the one at building time. Any value other than exactly "random" takes the friend
    // match's way.
    auto next = [&app] {
        auto* m = OnlineMatchManager::Instance(app);
        if (!m) return;
        if (app.prefs().getString("randomHostJoin") == "random")
            m->ActivateVideoAd();
        else
            m->NextMatch();
    };
    auto menu = [&app] {
        if (auto* m = OnlineMatchManager::Instance(app)) m->exitToMenu();
    };
    kit::MatchEndScreens screens = kit::buildMatchEndScreens(app, {.canvas = canvas,
                                                                   .click = desk.click,
                                                                   .onContinue = next,
                                                                   .onMenu = menu,
                                                                   .levelTitleOnLoss = true});
    const kit::EndScreen& win = screens.win;
    const kit::EndScreen& lost = screens.lost;
    match.winScreen = win.root;
    match.lostScreen = lost.root;
    match.winOptionals = win.optionals;
    match.lostOptionals = lost.optionals;
    match.winScore = win.score;
}

// The rematch offer lies where a random match shows the rating, over either end screen.
void buildRematchCard(AppContext& app, const kit::Desk& desk, GameObject* canvas,
                      OnlineMatchManager::Def& match) {
    Image& rematchCard = kit::plate(app, {.box = {.name = "RematchScreen",
                                                  .parent = canvas,
                                                  .anchor = {0.5f, 0},
                                                  .position = {0, 930},
                                                  .size = {640, 240}},
                                          .sprite = "ui/card",
                                          .slice = 28.0f});
    GameObject& rematch = rematchCard.gameObject();
    match.rematchPrompt = &kit::label(app, {.box = {.name = "RematchPrompt",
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
                                      .onClick = [&app] {
                                          if (auto* m = OnlineMatchManager::Instance(app))
                                              m->SendRematchOffer();
                                      }});
    match.rematchButtonText = offer.gameObject().getComponentInChildren<Text>();
    Button& decline = kit::button(app, {.box = {.name = "DeclineButton",
                                                .parent = &rematch,
                                                .anchor = {0.5f, 0},
                                                .position = {150, 160},
                                                .size = {280, 100}},
                                        .caption = "DECLINE",
                                        .captionStyle = {0.0f, true, kit::kInk},
                                        .click = desk.click,
                                        .onClick = [&app] {
                                            if (auto* m = OnlineMatchManager::Instance(app))
                                                m->DeclineRematch();
                                        }});
    match.declineButton = &decline.gameObject();
    auto& buttons = rematch.addComponent<RematchButtons>();
    buttons.offer = &offer.gameObject();
    buttons.decline = &decline.gameObject();
    // Both screens are told about the card, so either layout can make room for it. The loop
    // dereferences both pointers, so buildEndScreens() must have run by now; a screen without a
    // layout is passed over.
    for (GameObject* screen : {match.winScreen, match.lostScreen})
        if (auto* layout = screen->getComponent<kit::EndScreenLayout>())
            layout->giveWayTo(&rematch);
    match.rematchScreen = &rematch;
    rematch.setActive(false);
}

}  // namespace

// The manager is added empty and configured near the end, because the parts its Def names are
// built in between. Until configure() runs, nothing here may rely on its settings.
void buildOnlineMatchScene(AppContext& app) {
    // The match manager comes first: the coin, the meters and the hands follow its match.
    GameObject& managerObject = networked(app, "GameManager", viewid::GameManager);
    auto& manager = managerObject.addComponent<OnlineMatchManager>();
    OnlineMatchManager::Def match;
    GameObject& matchmaking = app.createObject("ConnectionManager");
    GameObject& meters = networked(app, "PowerUpManager", viewid::PowerUps);
    GameObject& focus = networked(app, "FocusCheck", viewid::Focus);
    // The first callback serves a lost connection, the second one that has returned. The listener
    // is set before buildAwayPanel() adds the OnlineFocusCheck, so a change in between finds no
    // instance and is dropped.
    backend::setConnectionListener(
        app, focus,
        [&app] {
            if (auto* f = OnlineFocusCheck::Instance(app)) f->ImAway();
        },
        [&app] {
            if (auto* f = OnlineFocusCheck::Instance(app)) f->ImBack();
        });
    GameObject& emojiObject = networked(app, "EmojiManager", viewid::Emojis);
    auto& emojiExchange = emojiObject.addComponent<EmojiExchange>();

    // Built without hands: they come with the players, through the template below.
    kit::Desk desk = kit::buildDesk(app, {.hands = false});
    kit::MatchHud hud = kit::buildMatchHud(app);
    buildDeskObjects(app, desk, hud, match);
    meters.addComponent<OnlineMeters>(
        OnlineMeters::Def{.own = hud.ownMeter, .opponent = hud.opponentMeter});
    // A lost connection warns the player and, through the focus check, tells the opponent.
    kit::buildConnectionCheck(app);
    buildCards(app, hud, match);
    buildMatchmaking(app, desk, hud.canvas, matchmaking, match);
    buildAwayPanel(app, hud.canvas, focus);
    buildEmojis(app, desk, hud, emojiObject, emojiExchange);
    kit::buildMatchLeaveDialog(app, hud.canvas, desk.click);
    buildEndScreens(app, desk, hud.canvas, match);
    buildRematchCard(app, desk, hud.canvas, match);
    // `match` is moved from here, so a builder that adds to it has to run before this line.
    manager.configure(std::move(match));

    // Registered last, so the desk, the HUD and the manager are in place when a hand is built. The
    // same callback serves the local and the remote player, and passes on the null of a refused
    // second hand. Without a network the scene is still built, with an error in the log;
    // buildPlayerHand() is then not registered, so it can call app.network() without a check of
    // its own.
    if (app.hasNetwork())
        app.network().registerTemplate(kPlayerTemplate, [&app](const NetInstantiation& at) {
            return buildPlayerHand(app, at);
        });
    else
        app.log().error("No room service: the online match cannot find an opponent.");
}

}  // namespace tiltaro::app
