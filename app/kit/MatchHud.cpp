#include "app/kit/MatchHud.h"

#include <string>

#include "app/kit/DeskLayout.h"
#include "app/kit/UiKit.h"
#include "botmatch/PowerUpController.h"
#include "botmatch/PowerUpReelWindow.h"
#include "botmatch/PowerUpRollers.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

namespace {

namespace d = desk;

MeterPieces meter(AppContext& app, const std::string& name, GameObject* parent, Vec2 anchor,
                  Vec2 position) {
    Image& bar = plate(app, {.box = {.name = name,
                                     .parent = parent,
                                     .anchor = anchor,
                                     .position = position,
                                     .size = {d::kMeterWidth, d::kMeterHeight}},
                             .sprite = "ui/meter_bg",
                             .slice = 16.0f,
                             .catchesTaps = false});
    GameObject& fillObject = stretch(app, name + "Fill", &bar.gameObject(), 5.0f);
    Image& fill = addPicture(fillObject, "ui/meter_fill", kSlate, 12.0f);
    fill.fillVertical = true;
    fill.raycastTarget = false;
    auto& slider = bar.gameObject().addComponent<Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = botmatch::PowerUpController::kFull;
    slider.vertical = true;
    slider.fill = &fill;
    // The battery sign above the bar says what fills it.
    plate(app, {.box = {.name = name + "Icon",
                        .parent = &bar.gameObject(),
                        .anchor = {0.5f, 0.0f},
                        .position = {0, -36},
                        .size = {42, 56}},
                .sprite = "collectible/battery4",
                .catchesTaps = false});
    return {&slider, &fill};
}

// The reel window that spins over a full meter until its power-up is applied.
void reelWindow(AppContext& app, const std::string& name, GameObject* parent, Vec2 anchor,
                Vec2 position, bool opponentSide) {
    GameObject& holder = app.createObject(name);
    auto& reel = holder.addComponent<botmatch::PowerUpReelWindow>();
    reel.botSide = opponentSide;
    Image& window = plate(app, {.box = {.name = name + "Box",
                                        .parent = parent,
                                        .anchor = anchor,
                                        .position = position,
                                        .size = {112, 112}},
                                .sprite = "ui/card",
                                .slice = 24.0f,
                                .catchesTaps = false});
    auto strip = [&](const std::string& stripName) -> Image& {
        Image& image = plate(
            app,
            {.box = {.name = name + stripName, .parent = &window.gameObject(), .size = {88, 88}},
             .sprite = "powerups/reel",
             .catchesTaps = false});
        botmatch::PowerUpReelWindow::showStripAt(image, 168.0f);
        return image;
    };
    reel.fastStrip = &strip("Fast");
    reel.fastStrip->gameObject().addComponent<botmatch::PowerUpRollerSlideDown>();
    reel.slowStrip = &strip("Slow");
    reel.slowStrip->gameObject().addComponent<botmatch::PowerUpRollerSlideDownSlow>();
    reel.result = &plate(
        app, {.box = {.name = name + "Result", .parent = &window.gameObject(), .size = {88, 88}},
              .sprite = "powerups/doubleshot",
              .catchesTaps = false});
    reel.window = &window.gameObject();
    window.gameObject().setActive(false);
}

}  // namespace

MatchHud buildMatchHud(AppContext& app) {
    MatchHud hud;
    GameObject& canvas = stretch(app, "Canvas", nullptr);
    hud.canvas = &canvas;

    // Match bar: the opponent on the left, the score in the middle, the game clock on the right.
    const float barY = d::kBannerHeight + 6;
    Image& card = plate(app, {.box = {.name = "OpponentCard",
                                      .parent = &canvas,
                                      .anchor = {0, 0},
                                      .position = {12, barY},
                                      .size = {350, 104},
                                      .pivot = {0, 0}},
                              .sprite = "ui/card",
                              .color = Color::white().withAlpha(0.94f),
                              .slice = 28.0f,
                              .catchesTaps = false});
    GameObject* cardObject = &card.gameObject();
    hud.opponentFlag = &plate(app, {.box = {.name = "BotFlag",
                                            .parent = cardObject,
                                            .anchor = {0, 0.5f},
                                            .position = {14, 0},
                                            .size = {76, 76},
                                            .pivot = {0, 0.5f}},
                                    .sprite = "flagsrounded/hqx",
                                    .catchesTaps = false});
    hud.opponentName = &label(app, {.box = {.name = "OpponentName",
                                            .parent = cardObject,
                                            .anchor = {0, 0},
                                            .position = {100, 12},
                                            .size = {180, 46},
                                            .pivot = {0, 0}},
                                    .style = {34, false, kOpponent, TextAlign::Left}});
    label(app, {.box = {.name = "OpponentLevelLabel",
                        .parent = cardObject,
                        .anchor = {0, 0},
                        .position = {100, 58},
                        .size = {60, 36},
                        .pivot = {0, 0}},
                .text = "LV",
                .style = {28, false, kSlate, TextAlign::Left}});
    hud.opponentLevel = &label(app, {.box = {.name = "OpponentLevel",
                                             .parent = cardObject,
                                             .anchor = {0, 0},
                                             .position = {142, 52},
                                             .size = {80, 44},
                                             .pivot = {0, 0}},
                                     .text = "1",
                                     .style = {38, true, kInk, TextAlign::Left}});
    hud.opponentBadge = &plate(app, {.box = {.name = "BotBadge",
                                             .parent = cardObject,
                                             .anchor = {1, 0.5f},
                                             .position = {-12, 0},
                                             .size = {70, 80},
                                             .pivot = {1, 0.5f}},
                                     .sprite = "leagues/0",
                                     .catchesTaps = false});

    Image& scorePlate = plate(app, {.box = {.name = "ScoreBoard",
                                            .parent = &canvas,
                                            .anchor = {0.5f, 0},
                                            .position = {0, barY + 2},
                                            .size = {170, 68},
                                            .pivot = {0.5f, 0}},
                                    .sprite = "ui/card",
                                    .color = kInk.withAlpha(0.8f),
                                    .slice = 28.0f,
                                    .catchesTaps = false});
    hud.score = &addText(scorePlate.gameObject(), "0-0", {52, true, kPaper});

    Image& clockCard = plate(app, {.box = {.name = "ClockCard",
                                           .parent = &canvas,
                                           .anchor = {1, 0},
                                           .position = {-12, barY},
                                           .size = {200, 104},
                                           .pivot = {1, 0}},
                                   .sprite = "ui/card",
                                   .color = Color::white().withAlpha(0.94f),
                                   .slice = 28.0f,
                                   .catchesTaps = false});
    hud.gameClock = &label(app, {.box = {.name = "TimeBoard",
                                         .parent = &clockCard.gameObject(),
                                         .position = {0, -2},
                                         .size = {190, 90}},
                                 .text = "110",
                                 .style = heading(58, kSlate)});

    // The opponent's emotes pop up under its card.
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i + 1);
        Image& bubble = plate(app, {.box = {.name = "Smiley" + n,
                                            .parent = &canvas,
                                            .anchor = {0, 0},
                                            .position = {84, barY + 190},
                                            .size = {136, 136}},
                                    .sprite = "ui/bubble_opponent",
                                    .catchesTaps = false});
        plate(app, {.box = {.name = "SmileyFace" + n,
                            .parent = &bubble.gameObject(),
                            .position = {0, 6},
                            .size = {94, 94}},
                    .sprite = "emojis/" + n,
                    .catchesTaps = false});
        bubble.gameObject().setActive(false);
        hud.opponentEmotes[i] = &bubble.gameObject();
    }

    // Power-up meters along the edges: own on the left, the opponent's on the right.
    hud.ownMeter = meter(app, "OwnPowerUpSlider", &canvas, {0, 0.5f}, {30, 40});
    hud.opponentMeter = meter(app, "OppoPowerUpSlider", &canvas, {1, 0.5f}, {-30, 40});
    reelWindow(app, "OwnPowerUpReel", &canvas, {0, 0.5f}, {66, 40}, false);
    reelWindow(app, "OppoPowerUpReel", &canvas, {1, 0.5f}, {-66, 40}, true);

    Image& banner = plate(app, {.box = {.name = "DoubleShotText",
                                        .parent = &canvas,
                                        .anchor = {0.5f, 0},
                                        .position = {20, barY + 140},
                                        .size = {540, 96},
                                        .pivot = {0.5f, 0}},
                                .sprite = "powerups/banner",
                                .catchesTaps = false});
    addText(banner.gameObject(), "", prompt(44, kPaper));
    banner.gameObject().setActive(false);
    hud.banner = &banner.gameObject();

    Image& shots = plate(app, {.box = {.name = "ShotsLeft",
                                       .parent = &canvas,
                                       .anchor = {0.5f, 1},
                                       .position = {150, -72},
                                       .size = {110, 84}},
                               .sprite = "ui/card",
                               .color = kOwn,
                               .slice = 24.0f,
                               .catchesTaps = false});
    addText(shots.gameObject(), "", {52, true, kPaper});
    shots.gameObject().setActive(false);
    hud.shotsLeft = &shots.gameObject();

    // Shot clock and "Shoot!" at the player's end of the desk, prompts in the centre.
    hud.shotClock = &label(app, {.box = {.name = "ShotClock",
                                         .parent = &canvas,
                                         .anchor = {0.5f, 1},
                                         .position = {0, -72},
                                         .size = {140, 110}},
                                 .style = prompt(96, kWarn)});
    hud.shootPrompt = &label(app, {.box = {.name = "ShootPrompt",
                                           .parent = &canvas,
                                           .anchor = {0.5f, 1},
                                           .position = {0, -160},
                                           .size = {360, 70}},
                                   .style = prompt(60, Color::red())});
    hud.bigPrompt = &label(app, {.box = {.name = "GoPrompt",
                                         .parent = &canvas,
                                         .anchor = {0.5f, 0.5f},
                                         .position = {0, -40},
                                         .size = {860, 220}},
                                 .style = prompt(170, kGold)});
    return hud;
}

}  // namespace tiltaro::app::kit
