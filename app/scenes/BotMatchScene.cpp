/*
 * Assembles the bot match around one manager definition that lives on the stack of
 * buildBotMatchScene. The kit builds the desk and the display, and the helpers take the definition
 * by reference and fill in the pieces the manager is to control. Keepers, coin and bot get their
 * own components directly, wired to the same desk pieces. Once the end screens are in, the
 * finished definition is moved into the manager's configure, so whatever it should hold has to be
 * set before that call.
 */
#include "app/scenes/BotMatchScene.h"

#include "app/kit/ConnectionWarning.h"
#include "app/kit/DeskBuilder.h"
#include "app/kit/EmojiPanel.h"
#include "app/kit/EndScreens.h"
#include "app/kit/LeaveDialog.h"
#include "app/kit/MatchHud.h"
#include "app/kit/UiKit.h"
#include "botmatch/BotEmotes.h"
#include "botmatch/BotKeeper.h"
#include "botmatch/BotMatchManager.h"
#include "botmatch/BotShooter.h"
#include "botmatch/PlayerKeeper.h"
#include "botmatch/ShotController.h"
#include "botmatch/SinglePlayerFocusCheck.h"
#include "match/view/Emojis.h"
#include "match/view/EndScreen.h"
#include "match/view/HudView.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app {

using namespace botmatch;

namespace {

// The desk's pieces the manager shows, and the keepers and the coin with their behaviours.
void buildDeskObjects(const kit::Desk& desk, BotMatchManager::Def& match) {
    match.classroom = desk.classroom;
    match.deskOverlay = desk.deskOverlay;
    match.clatter = &kit::addSound(*desk.sounds, "sounds/clatter");
    match.bell = &kit::addSound(*desk.sounds, "sounds/bell");
    // The player has the bottom of the desk and the bot the top. The bot's shooter and the setIce
    // call below rely on the same split, so swapping sides means changing all three.
    match.playerHand = desk.bottomHand;
    match.playerKeeper = desk.bottomKeeper;
    match.botHand = desk.topHand;
    match.botKeeper = desk.topKeeper;
    match.playerIce = desk.bottomIce;
    match.botIce = desk.topIce;
    match.collectible = desk.collectible;

    desk.bottomKeeper->addComponent<PlayerKeeper>(PlayerKeeper::Def{.camera = desk.camera});
    desk.topKeeper->addComponent<BotKeeper>(BotKeeper::Def{.coin = desk.coin});
    // The cheer goes to the coin's controller, while the pickup and power-up sounds below go into
    // the manager's definition.
    desk.coin->addComponent<ShotController>(
        ShotController::Def{.camera = desk.camera,
                            .aimLine = desk.aimLine,
                            .goalSign = desk.goalSign,
                            .goalSound = &kit::addSound(*desk.sounds, "sounds/cheer")});
    match.collectibleSound = &kit::addSound(*desk.sounds, "sounds/pickup");
    match.powerUpSound = &kit::addSound(*desk.sounds, "sounds/powerup");
}

void buildEndScreens(AppContext& app, const kit::Desk& desk, GameObject* canvas,
                     BotMatchManager::Def& match) {
    // Both handlers capture the app by reference, so it has to outlive the screens.
    kit::MatchEndScreens screens =
        kit::buildMatchEndScreens(app, {.canvas = canvas,
                                        .click = desk.click,
                                        .onContinue =
                                            [&app] {
                                                // The manager is looked up at press time rather than
                                                // captured; with no instance the press does nothing.
                                                if (auto* m = BotMatchManager::Instance(app))
                                                    m->ActivateVideoAd();
                                            },
                                        .onMenu =
                                            [&app] {
                                                if (auto* m = BotMatchManager::Instance(app))
                                                    m->BackToMenu();
                                            }});
    match.winScreen = screens.win.root;
    match.lostScreen = screens.lost.root;
    match.winOptionals = screens.win.optionals;
    match.lostOptionals = screens.lost.optionals;
}

// The bot: its shooter and its emotes.
void buildBot(AppContext& app, const kit::Desk& desk, const kit::MatchHud& hud) {
    // The bot plays against the bottom side, so its shooter gets the tip of the player's keeper
    // and the player's ice.
    GameObject& bot = app.createObject("Vexo");
    bot.addComponent<BotShooter>(BotShooter::Def{.coin = desk.coin,
                                                 .keeperTip = desk.bottomKeeperTip,
                                                 .collectible = desk.collectible,
                                                 .playerIce = desk.bottomIce});
    bot.addComponent<BotEmotes>(BotEmotes::Def{.emotes = hud.opponentEmotes});
}

}  // namespace

void buildBotMatchScene(AppContext& app) {
    // The manager is created first: its set-up (the bot's identity and league) runs before the
    // bot's shooter and keeper read it, and the match it runs is there for them to follow.
    GameObject& managerObject = app.createObject("GameManager");
    // Starts empty and is filled step by step until configure takes it.
    BotMatchManager::Def match;
    auto& manager = managerObject.addComponent<BotMatchManager>();
    managerObject.addComponent<SinglePlayerFocusCheck>();

    kit::Desk desk = kit::buildDesk(app);
    buildDeskObjects(desk, match);
    kit::MatchHud hud = kit::buildMatchHud(app);
    // Copied, not moved: the view, the canvas and the opponent's emotes are still read from hud
    // below.
    match.hud = hud;
    hud.view->setIce(desk.bottomIce, desk.topIce);

    GameObject& emojiObject = app.createObject("EmojiManager");
    kit::EmojiPanel panel = kit::buildEmojiPanel(app, {.canvas = hud.canvas, .click = desk.click});
    emojiObject.addComponent<match::Emojis>(
        match::Emojis::Def{.panel = panel.panel, .own = panel.ownBubbles});
    kit::buildMatchLeaveDialog(app, hud.canvas, desk.click);
    // Offline the coin and the bot wait, and a match that stays offline ends in the menu.
    kit::buildConnectionCheck(app);
    buildEndScreens(app, desk, hud.canvas, match);
    buildBot(app, desk, hud);

    // Comes after the last helper that writes to the definition; match must not be read after the
    // move.
    manager.configure(std::move(match));
    // The player shoots first: the player's hand and keeper start hidden.
    desk.bottomHand->setActive(false);
    // Hand and keeper are also in the definition as playerHand and playerKeeper, so the manager
    // still holds them while they are hidden.
    desk.bottomKeeper->setActive(false);
}

}  // namespace tiltaro::app
