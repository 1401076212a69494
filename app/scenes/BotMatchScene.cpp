/*
 * Assembles the match against the bot: it creates the objects, adds the components that run the
 * match, and hands them pointers to each other's pieces. The order follows the dependencies:
 * managers, then the desk, the display, the emotes and dialogs, the end screens and the bot's
 * shooter, since each step uses pieces returned by earlier ones. The references taken along the
 * way are used until the end, so a component must stay at its address once added. Taps reach the
 * managers through callbacks that outlive this function.
 */
#include "app/scenes/BotMatchScene.h"

#include "app/kit/ConnectionWarning.h"
#include "app/kit/DeskBuilder.h"
#include "app/kit/EmojiPanel.h"
#include "app/kit/EndScreens.h"
#include "app/kit/LeaveDialog.h"
#include "app/kit/MatchHud.h"
#include "app/kit/MatchHudView.h"
#include "app/kit/UiKit.h"
#include "botmatch/EmojiManagerBot.h"
#include "botmatch/Freeze.h"
#include "botmatch/LostScreenBot.h"
#include "botmatch/PowerUpController.h"
#include "botmatch/SingePlayerFocusCheck.h"
#include "botmatch/VexoKeeper.h"
#include "botmatch/WinScreenBot.h"
#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "botmatch/keeperFaceMouseLocal.h"
#include "botmatch/vexoBehaviour.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"
#include "presentation/SureQuit.h"

namespace tiltaro::app {

namespace {

using namespace botmatch;

// Only the clip is set here; the caller decides which object carries the source and which field
// points to it. Several sources can sit on one object, as the desk's sounds do.
AudioSource& addSound(GameObject& o, std::string clip) {
    auto& a = o.addComponent<AudioSource>();
    a.clip = std::move(clip);
    return a;
}

// Uses the AudioSource already on the ice, so the desk has to be built with one there before this
// runs; the lookup result is stored unchecked.
void addFreeze(GameObject& ice) {
    ice.addComponent<Freeze>().freeze = ice.getComponent<AudioSource>();
}

// The fields both end screens show.
void wireEndScreen(BotEndScreen& screen, const kit::EndScreen& built) {
    // Takes the shared base, so one helper serves the win and the lost screen. Fields that only
    // one of them has, such as LevelUp and the horns, are set by the caller.
    screen.Score = built.score;
    screen.RatingCounter = built.ratingCounter;
    screen.CurrentLevelField = built.currentLevel;
    screen.NextLevelField = built.nextLevel;
    screen.LevelSlider = built.levelSlider;
}

}  // namespace

void buildBotMatchScene(AppContext& app) {
    // The manager is created first: its set-up (the bot's identity and league) runs before the
    // bot's shooter and keeper read it.
    GameObject& managerObject = app.createObject("GameManager");
    // The manager's fields are filled in bit by bit down to the end screens, so code that runs on
    // adding the component cannot count on them yet.
    auto& manager = managerObject.addComponent<dungeonKeeper>();
    managerObject.addComponent<SingePlayerFocusCheck>();
    auto& meters = app.createObject("PowerUpManager").addComponent<PowerUpController>();

    kit::Desk desk = kit::buildDesk(app);
    manager.Classroom = desk.classroom;
    manager.DeskOverlay = desk.deskOverlay;
    manager.Clatter = &addSound(*desk.sounds, "sounds/clatter");
    manager.Bell = &addSound(*desk.sounds, "sounds/bell");
    manager.PlayerHand = desk.bottomHand;
    manager.PlayerKeeper = desk.bottomKeeper;
    manager.OppoHand = desk.topHand;
    manager.OppoKeeper = desk.topKeeper;
    manager.Collectible = desk.collectible;
    // The frames are pushed in ascending order, so the index in Battery equals the number in the
    // sprite name: entry 0 is "collectible/battery0".
    for (int i = 0; i < kit::kBatteryFrames; ++i)
        manager.Battery.push_back("collectible/battery" + std::to_string(i));
    addFreeze(*desk.bottomIce);
    addFreeze(*desk.topIce);

    // The player's side is the bottom of the desk and the bot's the top, and the wiring below
    // keeps to that. This keeper gets the camera, while the bot's gets the coin.
    desk.bottomKeeper->addComponent<keeperFaceMouseLocal>().MainCamera = desk.camera;
    auto& botKeeper = desk.topKeeper->addComponent<VexoKeeper>();
    botKeeper.coin = desk.coin;

    auto& shot = desk.coin->addComponent<coinShoot>();
    shot.MainCamera = desk.camera;
    // These are the same two ice objects that received a Freeze above and that the display hides
    // at the end of the match.
    shot.MyIce = desk.bottomIce;
    shot.VexoIce = desk.topIce;
    shot.CoinShootNotCurve = desk.aimLine;
    shot.goalSign = desk.goalSign;
    shot.goalSound = &addSound(*desk.sounds, "sounds/cheer");
    shot.CollectibleSound = &addSound(*desk.sounds, "sounds/pickup");
    shot.PowerupSound = &addSound(*desk.sounds, "sounds/powerup");

    kit::MatchHud hud = kit::buildMatchHud(app);
    manager.OpponentName = hud.opponentName;
    manager.OpponentLevel = hud.opponentLevel;
    manager.BotFlag = hud.opponentFlag;
    manager.BotBadge = hud.opponentBadge;
    manager.TimeBoard = hud.gameClock;
    manager.ShotClock = hud.shotClock;
    manager.ShootPrompt = hud.shootPrompt;
    manager.GoPrompt = hud.bigPrompt;
    // The kit's fills are drawn in their side's colour, so the manager does not tint them.
    meters.ownPowerUpSlider = hud.ownMeter.bar;
    meters.opponentPowerUpSlider = hud.opponentMeter.bar;
    meters.myFill = hud.ownMeter.fill;
    meters.opponentFill = hud.opponentMeter.fill;
    meters.myGlow = hud.ownMeter.glow;
    meters.opponentGlow = hud.opponentMeter.glow;
    // The view hides both ice objects once the match is finished. They belong to the desk, not to
    // the display, so they have to be passed over here.
    hud.view->ice[0] = desk.bottomIce;
    hud.view->ice[1] = desk.topIce;
    shot.ScoreBoard = hud.score;
    shot.DoubleShotText = hud.banner;
    // The bot's shooter gets this same badge further down, so both sides' shots share one object;
    // the view moves and tints it by whose turn it is.
    shot.ShotsLeft = hud.shotsLeft;

    auto& emojis = app.createObject("EmojiManager").addComponent<EmojiManagerBot>();
    // The manager is looked up at each tap instead of being captured, so a tap does nothing when
    // no instance is found.
    auto toggle = [&app] {
        if (auto* e = EmojiManagerBot::Instance(app)) e->ToggleEmojiPanel();
    };
    auto send = [&app](int emoji) {
        auto* e = EmojiManagerBot::Instance(app);
        if (!e) return;
        // Emotes are numbered from 1 here, while the bubble arrays below start at 0; a number
        // outside 1 to 8 sends nothing.
        switch (emoji) {
            case 1: e->SendEmoji1Local(); break;
            case 2: e->SendEmoji2Local(); break;
            case 3: e->SendEmoji3Local(); break;
            case 4: e->SendEmoji4Local(); break;
            case 5: e->SendEmoji5Local(); break;
            case 6: e->SendEmoji6Local(); break;
            case 7: e->SendEmoji7Local(); break;
            case 8: e->SendEmoji8Local(); break;
        }
    };
    kit::EmojiPanel panel = kit::buildEmojiPanel(
        app, {.canvas = hud.canvas, .click = desk.click, .onToggle = toggle, .onSend = send});
    emojis.SendEmojiPanel = panel.panel;
    // Bubble n - 1 belongs to emote n, so this order must match the switch above, or a tap would
    // show a different emote from the one sent.
    emojis.Emoji1Own = panel.ownBubbles[0];
    emojis.Emoji2Own = panel.ownBubbles[1];
    emojis.Emoji3Own = panel.ownBubbles[2];
    emojis.Emoji4Own = panel.ownBubbles[3];
    emojis.Emoji5Own = panel.ownBubbles[4];
    emojis.Emoji6Own = panel.ownBubbles[5];
    emojis.Emoji7Own = panel.ownBubbles[6];
    emojis.Emoji8Own = panel.ownBubbles[7];

    // Created before the dialog because the dialog's callbacks capture it. They refer to the
    // component itself, not to a local of this function, so they stay valid for as long as the
    // component lives.
    auto& sureQuit = app.createObject("SureQuit").addComponent<presentation::SureQuit>();
    sureQuit.SurePanel =
        &kit::buildLeaveDialog(app, {.canvas = hud.canvas,
                                     .click = desk.click,
                                     .onQuit = [&sureQuit] { sureQuit.QuitMatch(); },
                                     .onStay = [&sureQuit] { sureQuit.NoSorry(); },
                                     .onLeave = [&sureQuit] { sureQuit.YesQuit(); }});

    // Offline the coin and the bot wait, and a match that stays offline ends in the menu.
    kit::buildConnectionCheck(app);

    // Both end screens share these two callbacks: continuing goes to the video ad and the menu
    // button goes back to the menu, each through the manager found at the time of the tap.
    auto toAd = [&app] {
        if (auto* m = dungeonKeeper::Instance(app)) m->ActivateVideoAd();
    };
    auto toMenu = [&app] {
        if (auto* m = dungeonKeeper::Instance(app)) m->BackToMenu();
    };
    kit::EndScreen win = kit::buildEndScreen(app, {.name = "WinScreen",
                                                   .canvas = hud.canvas,
                                                   .title = "YOU WIN!",
                                                   .accent = kit::kOwn,
                                                   .levelUpBadge = true,
                                                   .click = desk.click,
                                                   .onContinue = toAd,
                                                   .onMenu = toMenu});
    auto& winScreen = win.root->addComponent<WinScreenBot>();
    wireEndScreen(winScreen, win);
    // Only the win screen asks for the level-up badge, so only it has this field wired.
    winScreen.LevelUp = win.levelUp;
    winScreen.WinHorn = &addSound(*win.root, "sounds/win_horn");
    kit::EndScreen lost = kit::buildEndScreen(app, {.name = "LostScreen",
                                                    .canvas = hud.canvas,
                                                    .title = "YOU LOST",
                                                    .accent = kit::kOpponent,
                                                    .click = desk.click,
                                                    .onContinue = toAd,
                                                    .onMenu = toMenu});
    auto& lostScreen = lost.root->addComponent<LostScreenBot>();
    wireEndScreen(lostScreen, lost);
    lostScreen.LoseHorn = &addSound(*lost.root, "sounds/lose_horn");
    // The manager gets the root objects, not the screen components, along with the optional parts
    // of each.
    manager.WinScreenObject = win.root;
    manager.LostScreenObject = lost.root;
    manager.WinScreenOptionals = win.optionals;
    manager.LostScreenOptionals = lost.optionals;

    // The bot's shooter.
    auto& bot = app.createObject("Vexo").addComponent<vexoBehaviour>();
    // The bot plays the same coin as the player's coinShoot and is given the tip of the player's
    // keeper, the one guarding against its shots.
    bot.coin = desk.coin;
    bot.KeeperPosition = desk.bottomKeeperTip;
    bot.Collectible = desk.collectible;
    bot.MyIce = desk.bottomIce;
    bot.ShotsLeft = hud.shotsLeft;
    // The bot's emotes use the opponent bubbles of the display, separate from the player's own in
    // the emoji panel; entry 0 is Smiley1 and entry 7 is Smiley8.
    bot.Smiley1 = hud.opponentEmotes[0];
    bot.Smiley2 = hud.opponentEmotes[1];
    bot.Smiley3 = hud.opponentEmotes[2];
    bot.Smiley4 = hud.opponentEmotes[3];
    bot.Smiley5 = hud.opponentEmotes[4];
    bot.Smiley6 = hud.opponentEmotes[5];
    bot.Smiley7 = hud.opponentEmotes[6];
    bot.Smiley8 = hud.opponentEmotes[7];

    // The player shoots first: the player's hand and keeper start hidden.
    desk.bottomHand->setActive(false);
    // Comes after the keeper has received its component and the manager its pointers. The bot's
    // hand and keeper stay as the desk builder left them.
    desk.bottomKeeper->setActive(false);
}

}  // namespace tiltaro::app
