/*
 * Builds everything a match shows over the desk and returns pointers to the parts that change
 * during play. buildMatchHud makes the canvas and passes one MatchHud through the build steps,
 * each of which fills in its own fields. The last step hands several of those fields to
 * match::HudView, so it has to run after the steps that set them. Most pictures come from
 * picture(), which keeps them from catching taps, and positions are laid out for a width of 900.
 */
#include "app/kit/MatchHud.h"

#include <string>

#include "app/kit/DeskLayout.h"
#include "app/kit/Pulse.h"
#include "app/kit/UiKit.h"
#include "match/Rules.h"
#include "match/view/HudView.h"
#include "match/view/PowerUpReel.h"
#include "match/view/ReelStrip.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

namespace {

namespace d = desk;

// Every picture of the display lets a press through to the coin under it.
PlateDef picture(BoxDef box, std::string sprite, Color color = Color::white(), float slice = 0.0f) {
    // box and sprite arrive by value and are moved on, so callers can pass temporaries and joined
    // names without an extra copy.
    return {.box = std::move(box),
            .sprite = std::move(sprite),
            .color = color,
            .slice = slice,
            .catchesTaps = false};
}

// Builds one meter centred on x and returns the glow, the slider and the fill picture. own only
// picks the glow's colour and the fill art; size, height and range are the same for both sides.
MeterPieces meter(AppContext& app, const std::string& name, GameObject* parent, float x, bool own) {
    const Color side = own ? kOwn : kOpponent;
    MeterPieces m;
    // The glow sits behind the bar and breathes while the meter is full.
    Image& glow = plate(app, picture({.name = name + "Glow",
                                      .parent = parent,
                                      .anchor = {0, 0},
                                      .position = {x, d::kMeterCentreY},
                                      .size = {d::kMeterWidth + 44, d::kMeterHeight + 60}},
                                     "ui/meter_glow", side));
    glow.gameObject().addComponent<Pulse>();
    // The glow is a sibling of the bar and not its parent, so it can be switched on and off while
    // the bar stays visible. It reaches 22 past the bar at each side and 30 above and below.
    glow.gameObject().setActive(false);
    m.glow = &glow.gameObject();
    Image& bar = plate(app, picture({.name = name,
                                     .parent = parent,
                                     .anchor = {0, 0},
                                     .position = {x, d::kMeterCentreY},
                                     .size = {d::kMeterWidth, d::kMeterHeight}},
                                    "ui/meter_bg", Color::white(), 16.0f));
    // The inset of 5 keeps the fill inside the frame of the bar's background.
    GameObject& fillObject = stretch(app, name + "Fill", &bar.gameObject(), 5.0f);
    Image& fill = addPicture(fillObject, own ? "ui/meter_fill_own" : "ui/meter_fill_opponent",
                             Color::white(), 12.0f);
    fill.fillVertical = true;
    // The fill is made by addPicture and not through picture(), so it has to be told separately to
    // let presses through to the coins.
    fill.raycastTarget = false;
    auto& slider = bar.gameObject().addComponent<Slider>();
    slider.minValue = 0.0f;
    // The upper end comes from the default match rules, so the bar is full at the same number as
    // the meter. A mode that plays with another meterFull would have to set maxValue again.
    slider.maxValue = match::Rules{}.meterFull;
    // The direction is set twice, here for the slider and above in fillVertical for the picture;
    // the two have to agree.
    slider.vertical = true;
    slider.fill = &fill;
    m.bar = &slider;
    m.fill = &fill;
    // The battery above the bar says what fills it.
    plate(app, picture({.name = name + "Icon",
                        .parent = &bar.gameObject(),
                        .anchor = {0.5f, 0.0f},
                        .position = {0, -40},
                        .size = {42, 56}},
                       "collectible/battery4"));
    return m;
}

// The reel window over a meter's top that spins when its power-up is rolled.
void reelWindow(AppContext& app, const std::string& name, GameObject* parent, float x,
                bool opponentSide) {
    // The reel component sits on an object of its own, because the window is hidden between rolls
    // and has to be shown again by something outside it.
    GameObject& holder = app.createObject(name);
    match::PowerUpReel::Def reel{.opponentSide = opponentSide};
    // The window's centre is 44 above the meter's top edge. Being 100 high, it reaches from 94
    // above that edge to 6 below it, and so covers the battery icon, which lies between 68 and 12
    // above it.
    Image& window =
        plate(app, picture({.name = name + "Box",
                            .parent = parent,
                            .anchor = {0, 0},
                            .position = {x, d::kMeterCentreY - d::kMeterHeight / 2 - 44},
                            .size = {100, 100}},
                           "ui/card", Color::white(), 24.0f));
    // Makes one strip of the reel. Both strips use the same art and the same 80 by 80 box and
    // differ only in name and speed. The lambda captures by reference and is used only inside this
    // function, while window and app still exist.
    auto strip = [&](const std::string& stripName, float speed) -> Image& {
        Image& image = plate(
            app,
            picture({.name = name + stripName, .parent = &window.gameObject(), .size = {80, 80}},
                    "powerups/reel"));
        // Puts the strip at kWrapTo before it first moves, so the picture doesn't start at a
        // position the strip's own loop wouldn't give it.
        match::PowerUpReel::showStripAt(image, match::ReelStrip::kWrapTo);
        image.gameObject().addComponent<match::ReelStrip>(match::ReelStrip::Def{.speed = speed});
        return image;
    };
    reel.fastStrip = &strip("Fast", 1000.0f);
    reel.slowStrip = &strip("Slow", 300.0f);
    // The result lies in the same box as the strips, so the reel needs a pointer to each of the
    // three to choose which is seen. The sprite named here is only the starting picture.
    reel.result = &plate(
        app, picture({.name = name + "Result", .parent = &window.gameObject(), .size = {80, 80}},
                     "powerups/doubleshot"));
    reel.window = &window.gameObject();
    window.gameObject().setActive(false);
    // The component is made last, when the definition holds the window, both strips and the
    // result.
    holder.addComponent<match::PowerUpReel>(reel);
}

// Declared ahead because buildMatchBar calls it and the definition comes later.
void buildScoreAndClock(AppContext& app, GameObject* canvas, float cardTop, MatchHud& hud);

// The match bar, a strip of its own between the ad banner and the desk: the opponent's card,
// the score and the clock card.
void buildMatchBar(AppContext& app, GameObject* canvas, MatchHud& hud) {
    // The bar starts where the banner ends, so a change of kBannerHeight moves the bar and all its
    // cards together.
    const float barTop = d::kBannerHeight;
    plate(app, picture({.name = "MatchBar",
                        .parent = canvas,
                        .anchor = {0, 0},
                        .position = {0, barTop},
                        .size = {900, d::kMatchBarHeight},
                        .pivot = {0, 0}},
                       "ui/white", kInk.withAlpha(0.78f)));
    const float cardTop = barTop + 8;
    // On a width of 900 the three parts stand clear of each other: this card covers 12 to 352, the
    // score 365 to 535 and the clock 698 to 888. Widening one of them has to respect these gaps.
    Image& card = plate(app, picture({.name = "OpponentCard",
                                      .parent = canvas,
                                      .anchor = {0, 0},
                                      .position = {12, cardTop},
                                      .size = {340, 104},
                                      .pivot = {0, 0}},
                                     "ui/card", Color::white(), 28.0f));
    GameObject* cardObject = &card.gameObject();
    hud.opponentFlag = &plate(app, picture({.name = "BotFlag",
                                            .parent = cardObject,
                                            .anchor = {0, 0.5f},
                                            .position = {14, 0},
                                            .size = {72, 72},
                                            .pivot = {0, 0.5f}},
                                           "flagsrounded/hqx"));
    // The name has no text yet and its length isn't known here, so the label is asked to fit. Its
    // box ends at 262 and the badge on the right starts at 266, which leaves no room to widen it.
    hud.opponentName = &label(app, {.box = {.name = "OpponentName",
                                            .parent = cardObject,
                                            .anchor = {0, 0},
                                            .position = {98, 12},
                                            .size = {164, 46},
                                            .pivot = {0, 0}},
                                    .style = {34, true, kOpponent, TextAlign::Left},
                                    .fit = true});
    label(app, {.box = {.name = "OpponentLevelLabel",
                        .parent = cardObject,
                        .anchor = {0, 0},
                        .position = {98, 60},
                        .size = {44, 34},
                        .pivot = {0, 0}},
                .text = "LV",
                .style = {26, false, kSlate, TextAlign::Left}});
    // The number is a label apart from "LV", so that an update writes only the digits and leaves
    // the smaller caption alone.
    hud.opponentLevel = &label(app, {.box = {.name = "OpponentLevel",
                                             .parent = cardObject,
                                             .anchor = {0, 0},
                                             .position = {138, 54},
                                             .size = {80, 44},
                                             .pivot = {0, 0}},
                                     .text = "1",
                                     .style = {36, true, kInk, TextAlign::Left}});
    hud.opponentBadge = &plate(app, picture({.name = "BotBadge",
                                             .parent = cardObject,
                                             .anchor = {1, 0.5f},
                                             .position = {-10, 0},
                                             .size = {64, 74},
                                             .pivot = {1, 0.5f}},
                                            "leagues/0"));

    buildScoreAndClock(app, canvas, cardTop, hud);
}

void buildScoreAndClock(AppContext& app, GameObject* canvas, float cardTop, MatchHud& hud) {
    // The plate is 88 high and starts 8 lower than the 104 high cards, so its middle falls on
    // theirs: 8 + 44 = 52.
    Image& scorePlate = plate(app, picture({.name = "ScoreBoard",
                                            .parent = canvas,
                                            .anchor = {0.5f, 0},
                                            .position = {0, cardTop + 8},
                                            .size = {170, 88},
                                            .pivot = {0.5f, 0}},
                                           "ui/card", kInk, 28.0f));
    hud.score = &addText(scorePlate.gameObject(), "0-0", {56, true, kPaper});

    Image& clockCard = plate(app, picture({.name = "ClockCard",
                                           .parent = canvas,
                                           .anchor = {1, 0},
                                           .position = {-12, cardTop},
                                           .size = {190, 104},
                                           .pivot = {1, 0}},
                                          "ui/card", Color::white(), 28.0f));
    // minSize lets a longer time shrink from 56 down to 26 to stay inside the card; "110" is only
    // the starting text.
    hud.gameClock = &label(app, {.box = {.name = "TimeBoard",
                                         .parent = &clockCard.gameObject(),
                                         .position = {0, -2},
                                         .size = {176, 90}},
                                 .text = "110",
                                 .style = heading(56, kSlate),
                                 .fit = true,
                                 .minSize = 26});
}

// The opponent's emotes pop up under its card.
void buildOpponentEmotes(AppContext& app, GameObject* canvas, MatchHud& hud) {
    // Slot i holds emote i + 1, as with the player's own bubbles: opponentEmotes[0] is "Smiley1"
    // with the art emojis/1. All eight share one place, so only one should be active at a time.
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i + 1);
        Image& bubble = plate(app, picture({.name = "Smiley" + n,
                                            .parent = canvas,
                                            .anchor = {0, 0},
                                            .position = {170, d::kDeskTop + 80},
                                            .size = {136, 136}},
                                           "ui/bubble_opponent"));
        plate(app, picture({.name = "SmileyFace" + n,
                            .parent = &bubble.gameObject(),
                            .position = {0, 6},
                            .size = {94, 94}},
                           "emojis/" + n));
        bubble.gameObject().setActive(false);
        hud.opponentEmotes[i] = &bubble.gameObject();
    }
}

// The power-up meters in the side margins, own on the left, the opponent's on the right, with
// their reel windows; mid-desk the power-up banner and the big prompt.
void buildMetersAndPrompts(AppContext& app, GameObject* canvas, MatchHud& hud) {
    // The two sides mirror each other about the middle of the 900 wide layout: a margin centre of
    // 50 would put the meters at 50 and 850.
    hud.ownMeter = meter(app, "OwnPowerUpSlider", canvas, d::kMarginCentre, true);
    hud.opponentMeter = meter(app, "OppoPowerUpSlider", canvas, 900 - d::kMarginCentre, false);
    // The reel windows use the same x as the meters and are built after them, since each window
    // has to lie over the top of its meter.
    reelWindow(app, "OwnPowerUpReel", canvas, d::kMarginCentre, false);
    reelWindow(app, "OppoPowerUpReel", canvas, 900 - d::kMarginCentre, true);

    Image& banner = plate(app, picture({.name = "DoubleShotText",
                                        .parent = canvas,
                                        .anchor = {0, 0},
                                        .position = {450, d::kDeskMiddle - 60},
                                        .size = {600, 120}},
                                       "powerups/banner_own"));
    // The banner needs a text object from the start, although the words are only known when a
    // power-up is played.
    addText(banner.gameObject(), "", prompt(46, kPaper));
    banner.gameObject().setActive(false);
    hud.banner = &banner.gameObject();
    // Unlike the banner, the prompt isn't hidden: it has no text yet, so nothing shows until
    // someone writes to it.
    hud.bigPrompt = &label(app, {.box = {.name = "GoPrompt",
                                         .parent = canvas,
                                         .anchor = {0, 0},
                                         .position = {450, d::kDeskMiddle},
                                         .size = {860, 220}},
                                 .style = prompt(170, kGold)});
}

// The shooter's end: shots left, "Shoot!" and the turn plate with the shot clock; the display's
// view over them.
void buildShooterEnd(AppContext& app, GameObject* canvas, GameObject& viewObject, MatchHud& hud) {
    // A default definition, read only for ownShotsAt. The definition given to HudView below
    // doesn't set that field either, so the plate starts exactly where the view expects the
    // player's shots to be.
    const match::HudView::Def shown;
    Image& shots = plate(app, picture({.name = "ShotsLeft",
                                       .parent = canvas,
                                       .anchor = {0, 0},
                                       .position = shown.ownShotsAt,
                                       .size = {110, 84}},
                                      "ui/card", kOwn, 24.0f));
    addText(shots.gameObject(), "", prompt(52, kPaper));
    shots.gameObject().setActive(false);
    hud.shotsLeft = &shots.gameObject();

    // Its centre is 70 above the bottom bar and it is 80 high, so 30 stays free between the prompt
    // and the bar.
    hud.shootPrompt = &label(app, {.box = {.name = "ShootPrompt",
                                           .parent = canvas,
                                           .anchor = {0.5f, 1},
                                           .position = {0, -d::kBottomBarHeight - 70},
                                           .size = {400, 80}},
                                   .style = prompt(64, Color::red())});

    // Centred at half the bar's height above the canvas's lower edge, so the plate stays in the
    // middle of the bottom bar if kBottomBarHeight changes.
    Image& turn = plate(app, picture({.name = "TurnPlate",
                                      .parent = canvas,
                                      .anchor = {0.5f, 1},
                                      .position = {0, -d::kBottomBarHeight / 2},
                                      .size = {420, 104}},
                                     "ui/card", kOwn, 28.0f));
    // The text may use 26 to 296 of the 420 wide plate. The clock badge begins at 420 - 12 - 88 =
    // 320, so fitting the text keeps it clear of the badge.
    Text& turnLabel = label(app, {.box = {.name = "TurnLabel",
                                          .parent = &turn.gameObject(),
                                          .anchor = {0, 0.5f},
                                          .position = {26, -2},
                                          .size = {270, 70},
                                          .pivot = {0, 0.5f}},
                                  .text = "YOUR SHOT",
                                  .style = {38, true, kPaper, TextAlign::Left, true},
                                  .fit = true});
    Image& clockBadge = plate(app, picture({.name = "ShotClockBadge",
                                            .parent = &turn.gameObject(),
                                            .anchor = {1, 0.5f},
                                            .position = {-12, 0},
                                            .size = {88, 88},
                                            .pivot = {1, 0.5f}},
                                           "ui/circle", kInk.withAlpha(0.9f)));
    hud.shotClock = &label(app, {.box = {.name = "ShotClock",
                                         .parent = &clockBadge.gameObject(),
                                         .position = {0, -2},
                                         .size = {88, 88}},
                                 .style = prompt(64, kWarn)});

    // hud.banner was set by buildMetersAndPrompts and the other parts in this function, so the
    // view can only be made now. It gets both side colours because the turn plate serves the
    // player's and the opponent's turn alike.
    hud.view = &viewObject.addComponent<match::HudView>(
        match::HudView::Def{.turnPlate = &turn,
                            .turnLabel = &turnLabel,
                            .clockBadge = &clockBadge.gameObject(),
                            .shotClock = hud.shotClock,
                            .shotsLeft = hud.shotsLeft,
                            .banner = hud.banner,
                            .ownColor = kOwn,
                            .opponentColor = kOpponent});
}

}  // namespace

// Returns the display with its starting texts; the caller keeps the pointers and writes score,
// clock, names and prompts through them.
MatchHud buildMatchHud(AppContext& app) {
    MatchHud hud;
    // No parent is given, so the canvas is a root object that the other match UI can be placed on
    // through hud.canvas.
    GameObject& canvas = stretch(app, "Canvas", nullptr);
    hud.canvas = &canvas;
    // The view gets an object outside the canvas, apart from the pictures it controls, so hiding
    // one of those leaves the view itself active.
    GameObject& viewObject = app.createObject("MatchHudView");
    buildMatchBar(app, &canvas, hud);
    buildOpponentEmotes(app, &canvas, hud);
    buildMetersAndPrompts(app, &canvas, hud);
    // Has to stay after buildMetersAndPrompts: called earlier, it would give HudView a null
    // banner.
    buildShooterEnd(app, &canvas, viewObject, hud);
    return hud;
}

}  // namespace tiltaro::app::kit
