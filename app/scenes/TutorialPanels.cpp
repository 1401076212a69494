/*
 * Builds the tutorial's canvas from kit pieces and returns the parts a caller has to drive as
 * pointers in a Panels struct. The title, the meter, the prompt and the skip button show from the
 * start; the meter's highlight, the reel strips and the end screen start hidden, and the reel
 * window's picture is switched off. The order of building matters, since later children of the
 * canvas are drawn over earlier ones. What the buttons do comes from PanelsDef; nothing here
 * decides when a step of the lesson is done.
 */
#include "app/scenes/TutorialPanels.h"

#include <string>

#include "app/kit/DeskLayout.h"
#include "app/kit/Pulse.h"
#include "app/kit/UiKit.h"
#include "match/view/ReelStrip.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "tutorial/ReelStripView.h"
#include "tutorial/ReelWindowFrame.h"

namespace tiltaro::app::tutorialscene {

namespace {

using namespace kit;
namespace d = desk;

// The meter, its glow and the reel window sit where the match shows the player's own: in the
// margin left of the desk, the reel over the meter's top.
constexpr Vec2 kMeterAt{d::kMarginCentre, d::kMeterCentreY};
// y grows downwards, so taking off half the meter's height gives its top edge, and 44 more puts
// the reel's centre above it. The window is 100 high, so its lower edge overlaps the meter's top
// by 50 - 44 = 6.
constexpr Vec2 kReelAt{d::kMarginCentre, d::kMeterCentreY - d::kMeterHeight / 2 - 44};
constexpr float kReelTop = 168.0f;  // rollers start at the top of the strip

// The Slider serves as a gauge: neither the bar nor its fill takes presses, so a touch there goes
// on to what lies beneath. Its range is 0 to 100, so its value reads as a percentage: 25 fills a
// quarter of the height.
Slider& buildMeter(AppContext& app, GameObject& canvas) {
    Image& bar = plate(app, {.box = {.name = "PowerUpSlider",
                                     .parent = &canvas,
                                     .anchor = {0, 0},
                                     .position = kMeterAt,
                                     .size = {d::kMeterWidth, d::kMeterHeight}},
                             .sprite = "ui/meter_bg",
                             .slice = 16.0f,
                             .catchesTaps = false});
    Image& fill = addPicture(stretch(app, "PowerUpSliderFill", &bar.gameObject(), 5.0f),
                             "ui/meter_fill_own", Color::white(), 12.0f);
    fill.fillVertical = true;
    fill.raycastTarget = false;
    auto& slider = bar.gameObject().addComponent<Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = 100.0f;
    slider.vertical = true;
    slider.fill = &fill;
    return slider;
}

// The meter's glow, breathing behind it, and a caption beside it that names it.
GameObject& buildHighlight(AppContext& app, GameObject& canvas) {
    // One parent holds the glow and the caption, so switching it shows or hides both. It is larger
    // than the meter by 44 and 60, which leaves a rim of 22 at the sides and 30 above and below.
    GameObject& highlight = box(app, {.name = "PowerUpShader",
                                      .parent = &canvas,
                                      .anchor = {0, 0},
                                      .position = kMeterAt,
                                      .size = {d::kMeterWidth + 44, d::kMeterHeight + 60}});
    Image& glow = plate(app, {.box = {.name = "PowerUpShaderGlow",
                                      .parent = &highlight,
                                      .size = {d::kMeterWidth + 44, d::kMeterHeight + 60}},
                              .sprite = "ui/meter_glow",
                              .color = kOwn,
                              .catchesTaps = false});
    glow.gameObject().addComponent<Pulse>();
    // Anchored to the parent's right edge with the pivot on its own left edge, the caption starts
    // 14 units past the glow, whatever its width.
    Image& caption = plate(app, {.box = {.name = "PowerUpShaderCaption",
                                         .parent = &highlight,
                                         .anchor = {1, 0.5f},
                                         .position = {14, 0},
                                         .size = {290, 76},
                                         .pivot = {0, 0.5f}},
                                 .sprite = "ui/button_primary",
                                 .slice = 28.0f,
                                 .catchesTaps = false});
    label(app, {.box = {.name = "PowerUpShaderCaptionText",
                        .parent = &caption.gameObject(),
                        .position = {0, -3},
                        .size = {260, 60}},
                .text = "POWER METER",
                .style = heading(34, kPaper),
                .fit = true});
    highlight.setActive(false);
    return highlight;
}

// The battery over the meter says what fills it; drawn after the glow and the bar.
void buildMeterIcon(AppContext& app, GameObject& canvas) {
    // The icon's centre is 40 above the meter's top and it is 56 high, so it ends 40 - 28 = 12
    // above the meter. The reel window, built later at almost the same spot and 100 wide, comes to
    // lie over it.
    plate(app, {.box = {.name = "PowerUpSliderIcon",
                        .parent = &canvas,
                        .anchor = {0, 0},
                        .position = {kMeterAt.x, kMeterAt.y - d::kMeterHeight / 2 - 40},
                        .size = {42, 56}},
                .sprite = "collectible/battery4",
                .catchesTaps = false});
}

GameObject& strip(AppContext& app, GameObject& window, const std::string& name) {
    Image& image = plate(app, {.box = {.name = name, .parent = &window, .size = {80, 80}},
                               .sprite = "powerups/reel",
                               .catchesTaps = false});
    image.gameObject().transform().localPosition = {0, kReelTop, 0};
    return image.gameObject();
}

// Movement and picture are separate components: the roller supplies the height, and the view asks
// for it through the callback. The lambda refers to the component itself, which sits on the same
// object as the view, so the reference stays valid after this function returns.
GameObject& endlessStrip(AppContext& app, GameObject& window, const std::string& name,
                         float speed) {
    GameObject& o = strip(app, window, name);
    auto& roller = o.addComponent<match::ReelStrip>(match::ReelStrip::Def{.speed = speed});
    o.addComponent<tutorial::ReelStripView>(tutorial::ReelStripView::Def{
        .strip = o.getComponent<Image>(), .height = [&roller] { return roller.height(); }});
    o.setActive(false);
    return o;
}

// The same pairing as in endlessStrip(), but the view is also told that this strip stops and for
// which slot. No speed is passed, so the strip runs with the settings of its own class.
GameObject& stoppingStrip(AppContext& app, GameObject& window, const std::string& name,
                          tutorial::ReelSlot slot) {
    GameObject& o = strip(app, window, name);
    auto& reel = o.addComponent<match::StoppingReelStrip>();
    o.addComponent<tutorial::ReelStripView>(
        tutorial::ReelStripView::Def{.strip = o.getComponent<Image>(),
                                     .height = [&reel] { return reel.height(); },
                                     .stops = true,
                                     .slot = slot});
    o.setActive(false);
    return o;
}

void buildReel(AppContext& app, GameObject& canvas, Panels& p) {
    Image& window = plate(app, {.box = {.name = "PowerUpReel",
                                        .parent = &canvas,
                                        .anchor = {0, 0},
                                        .position = kReelAt,
                                        .size = {100, 100}},
                                .sprite = "ui/card",
                                .slice = 24.0f,
                                .catchesTaps = false});
    GameObject& w = window.gameObject();
    // All four strips start on the same spot of one window and hidden, so the caller has to
    // activate the one it wants and put away the one before. The two endless ones differ just in
    // speed, the two stopping ones in their slot.
    p.fastStrip = &endlessStrip(app, w, "FastSlideDown", 1000.0f);
    p.slowStrip = &endlessStrip(app, w, "SlowSlideDown", 300.0f);
    p.stopStrip = &stoppingStrip(app, w, "StopSlideDown", tutorial::ReelSlot::Penalty);
    p.stopStripDS = &stoppingStrip(app, w, "StopSlideDownDS", tutorial::ReelSlot::DoubleShot);
    w.addComponent<tutorial::ReelWindowFrame>(tutorial::ReelWindowFrame::Def{
        .frame = &window, .strips = {p.fastStrip, p.slowStrip, p.stopStrip, p.stopStripDS}});
    // Switches off the window's picture, not its object: an inactive object would take the strips
    // down with it. ReelWindowFrame, added after the strips because it needs their pointers, holds
    // this picture as its frame.
    window.setEnabled(false);
}

GameObject& buildEndScreen(AppContext& app, GameObject& canvas, const PanelsDef& def) {
    GameObject& screen = dimmer(app, "EndTutorialScreen", &canvas);
    Image& panelImage = plate(app, {.box = {.name = "EndTutorialPanel",
                                            .parent = &screen,
                                            .position = {0, 40},
                                            .size = {760, 900}},
                                    .sprite = "ui/panel",
                                    .slice = 48.0f});
    GameObject* panel = &panelImage.gameObject();
    Image& ribbon = plate(app, {.box = {.name = "EndTutorialRibbon",
                                        .parent = panel,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, 20},
                                        .size = {620, 150}},
                                .sprite = "ui/card",
                                .color = kOwn,
                                .slice = 32.0f});
    label(app, {.box = {.name = "EndTutorialTitle",
                        .parent = &ribbon.gameObject(),
                        .position = {0, -4},
                        .size = {600, 140}},
                .text = "WELL DONE!",
                .style = prompt(92, kPaper),
                .fit = true});
    // What the lesson taught, one icon each: flick, counter-attack, energy, keeper.
    const char* icons[] = {"coin", "powerups/penalty", "collectible/battery4", "hands/Finger1"};
    // Matched to `icons` by index, so both lists and the loop's count of 4 must change together.
    const Vec2 sizes[] = {{96, 96}, {104, 104}, {78, 104}, {40, 120}};
    // Subtracting 1.5 centres the row of four: i = 0 to 3 gives x = -225, -75, 75 and 225.
    for (int i = 0; i < 4; ++i) {
        plate(app, {.box = {.name = "EndTutorialIcon" + std::to_string(i + 1),
                            .parent = panel,
                            .anchor = {0.5f, 0.0f},
                            .position = {(static_cast<float>(i) - 1.5f) * 150.0f, 290},
                            .size = sizes[i]},
                    .sprite = icons[i],
                    .catchesTaps = false});
    }
    label(app, {.box = {.name = "EndTutorialText",
                        .parent = panel,
                        .anchor = {0.5f, 0.0f},
                        .position = {0, 450},
                        .size = {640, 150}},
                .text = "You can flick, take a counter-attack, grab the energy and turn your "
                        "keeper. Time for a real match!",
                .style = body(36, kInk)});
    // Both buttons hang from the panel's bottom edge. This one covers 160 to 300 above it and the
    // next 35 to 145, which leaves 15 between them; a new height or position has to keep them
    // apart.
    button(app, {.box = {.name = "EndTutorialButton",
                         .parent = panel,
                         .anchor = {0.5f, 1.0f},
                         .position = {0, -230},
                         .size = {600, 140}},
                 .sprite = "ui/button_primary",
                 .slice = 30.0f,
                 .caption = "PLAY A MATCH",
                 .captionStyle = prompt(64, kPaper),
                 .click = def.click,
                 .onClick = def.onPlay});
    button(app, {.box = {.name = "RestartButton",
                         .parent = panel,
                         .anchor = {0.5f, 1.0f},
                         .position = {0, -90},
                         .size = {600, 110}},
                 .caption = "PLAY THE TUTORIAL AGAIN",
                 .captionStyle = heading(40),
                 .click = def.click,
                 .onClick = def.onRestart});
    screen.setActive(false);
    return screen;
}

}  // namespace

Panels buildPanels(AppContext& app, const PanelsDef& def) {
    Panels p;
    GameObject& canvas = stretch(app, "Canvas", nullptr);
    p.canvas = &canvas;

    // The pivot here is the top left corner, so the position is the corner itself. The skip button
    // below is placed by its centre and so adds half its size, 110 and 48, to get the same margin
    // of 24 and the same top edge, 16 below the banner.
    Image& chip = plate(app, {.box = {.name = "TutorialTitle",
                                      .parent = &canvas,
                                      .anchor = {0, 0},
                                      .position = {24, d::kBannerHeight + 16},
                                      .size = {260, 76},
                                      .pivot = {0, 0}},
                              .sprite = "ui/button",
                              .slice = 28.0f,
                              .catchesTaps = false});
    label(app, {.box = {.name = "TutorialTitleText",
                        .parent = &chip.gameObject(),
                        .position = {0, -3},
                        .size = {230, 60}},
                .text = "TUTORIAL",
                .style = heading(40, kSlate)});

    // The glow has to come before the bar to stay behind it, and the reel last to cover the
    // battery.
    p.meterHighlight = &buildHighlight(app, canvas);
    p.meter = &buildMeter(app, canvas);
    buildMeterIcon(app, canvas);
    buildReel(app, canvas, p);

    // The text belongs to the first step; the caller gets the label and can replace it as the
    // lesson goes on.
    p.prompt = &label(app, {.box = {.name = "TutorialPrompt",
                                    .parent = &canvas,
                                    .position = {0, -360},
                                    .size = {680, 120}},
                            .text = "Flick the coin into the goal!",
                            .style = prompt(68, kPaper),
                            .fit = true});
    // Built before the skip button, which therefore comes later in the drawing order than this
    // screen's dimmer; p.skip lets the caller put the button away.
    p.endScreen = &buildEndScreen(app, canvas, def);
    // Across from the title: a player who knows the game already leaves at once.
    p.skip = &button(app, {.box = {.name = "SkipTutorialButton",
                                   .parent = &canvas,
                                   .anchor = {1, 0},
                                   .position = {-24 - 110, d::kBannerHeight + 16 + 48},
                                   .size = {220, 96}},
                           .caption = "SKIP",
                           .captionStyle = heading(40, kSlate),
                           .click = def.click,
                           .onClick = def.onSkip})
                  .gameObject();
    return p;
}

}  // namespace tiltaro::app::tutorialscene
