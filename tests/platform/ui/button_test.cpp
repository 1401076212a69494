/*
 * Drives buttons through the same input path a host uses: a layout frame, then pointer events fed
 * in with each following frame. The harness counts clicks through a reference to a local int, so a
 * test can compare what the handler saw with the button's own state, its look and its sound. The
 * cases cover where a press and its release must land, which of several overlapping elements takes
 * a tap, and what happens when the button is hidden or destroyed midway.
 */
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/ui/UiInput.h"

namespace tiltaro {
namespace {

using uitest::UiHarness;

constexpr Rect kButton{100, 100, 200, 120};  // spans x 100..300, y 100..220

// One pointer gesture and the clicks it should give. Both points are in reference pixels, and the
// name becomes part of the test's name.
struct PressCase {
    const char* name;
    Vec2 pressAt;
    Vec2 releaseAt;
    bool interactable;
    int clicks;
};

const PressCase kPressCases[] = {
    {"PressAndReleaseInside", {200, 160}, {210, 170}, true, 1},
    {"ReleaseOutsideCancels", {200, 160}, {500, 160}, true, 0},
    {"PressOutsideReleaseInside", {500, 160}, {200, 160}, true, 0},
    // Outside a scroll list a long move is no drag: the tap still counts.
    {"LongMoveInsideStillClicks", {110, 160}, {290, 210}, true, 1},
    {"NotInteractable", {200, 160}, {200, 160}, false, 0},
    // The button shrinks to 95 % while held; a release on its resting edge still counts.
    {"ReleaseOnRestingEdge", {102, 102}, {102, 102}, true, 1},
};

class ButtonPress : public ::testing::TestWithParam<PressCase> {};

// The move to the release point gets a frame of its own, so the button sees the pointer leave or
// enter before it goes up. In ReleaseOutsideCancels the pointer goes from x 200 to x 500, past the
// right edge at 300, and no click follows.
TEST_P(ButtonPress, ClicksOnlyOnPressAndReleaseInside) {
    const PressCase& c = GetParam();
    UiHarness h;
    int clicks = 0;
    Button& b = h.button("B", kButton, clicks);
    b.interactable = c.interactable;
    h.frame();
    h.press(c.pressAt);
    h.move(c.releaseAt);
    h.release(c.releaseAt);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(b.pressed());
}

// GoogleTest needs unique suffixes made of letters, digits or underscores, so case names must have
// no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonPress, ::testing::ValuesIn(kPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Button, PressShowsPressedLookAndReleaseRestoresIt) {
    UiHarness h;
    int clicks = 0;
    Button& b = h.button("B", kButton, clicks);
    GameObject& label = h.box("Label", {0, 0, 200, 120}, &b.gameObject());
    Text& t = label.addComponent<Text>();
    t.text = "PLAY";
    Image& img = *b.gameObject().getComponent<Image>();
    UiRect& r = UiRect::on(b.gameObject());
    // Moving the pivot to the centre needs a new position to keep the box in place: 100 + 200 / 2
    // = 200 and 100 + 120 / 2 = 160. The width then shrinks to 200 * 0.95 = 190 while held.
    UiRect::on(b.gameObject()).pivot = {0.5f, 0.5f};
    UiRect::on(b.gameObject()).position = {200, 160};
    h.frame();

    h.press({200, 160});
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(img.tint, b.pressedColor);
    EXPECT_FLOAT_EQ(r.scale, 0.95f);
    EXPECT_FLOAT_EQ(r.rect().w, 190.0f);
    DrawList held = h.draw();
    // The two items are the button's image and its label. The assert stops the test before the
    // index below could run past the end.
    ASSERT_EQ(held.ui.size(), 2u);
    EXPECT_FLOAT_EQ(held.ui[1].text.size, t.fontSize * 0.95f);  // the label shrinks along

    h.release({200, 160});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(img.tint, b.normalColor);
    EXPECT_FLOAT_EQ(r.scale, 1.0f);
}

TEST(Button, ClickPlaysTheClickSound) {
    UiHarness h;
    int clicks = 0;
    Button& b = h.button("B", kButton, clicks);
    AudioSource& sound = b.gameObject().addComponent<AudioSource>();
    b.clickSound = &sound;
    h.frame();
    h.tap({200, 160});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sound.playCount(), 1);
    h.tap({600, 160});
    EXPECT_EQ(sound.playCount(), 1);
}

// Each guard is tried alone: interactable goes back to true before the object is deactivated. Only
// the first click() counts, so the total stays at 1.
TEST(Button, ClickDoesNothingWhileInactiveOrNotInteractable) {
    UiHarness h;
    int clicks = 0;
    Button& b = h.button("B", kButton, clicks);
    h.frame();
    b.click();
    EXPECT_EQ(clicks, 1);
    b.interactable = false;
    b.click();
    b.interactable = true;
    b.gameObject().setActive(false);
    b.click();
    h.tap({200, 160});
    EXPECT_EQ(clicks, 1);
}

// Deactivating drops the press at once, without a frame. The release comes after the button is
// active again, yet gives no click because its press was forgotten.
TEST(Button, HiddenWhilePressedComesBackUnpressed) {
    UiHarness h;
    int clicks = 0;
    Button& b = h.button("B", kButton, clicks);
    h.frame();
    h.press({200, 160});
    b.gameObject().setActive(false);
    EXPECT_FLOAT_EQ(UiRect::on(b.gameObject()).scale, 1.0f);
    b.gameObject().setActive(true);
    h.release({200, 160});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.pressed());
}

// The panel has an image but no button, and still takes the tap away from what lies under it. It
// spans 150..450 on both axes, so the button inside it sits at 350..400 and the tap at 375 hits
// it.
TEST(Button, OnlyTheTopmostOfOverlappingElementsGetsTheTap) {
    UiHarness h;
    int under = 0, over = 0;
    h.button("Under", {100, 100, 200, 200}, under);
    GameObject& panel = h.box("Panel", {150, 150, 300, 300});  // drawn later, so on top
    panel.addComponent<Image>();
    h.button("OnPanel", {200, 200, 50, 50}, over, &panel);  // relative to the panel
    h.frame();

    h.tap({120, 120});  // only the lower button is here
    EXPECT_EQ(under, 1);
    h.tap({180, 180});  // the panel covers the lower button
    EXPECT_EQ(under, 1);
    h.tap({375, 375});  // the button on the panel
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);

    UiRect::on(panel).order = -1;  // now the lower button draws over the panel
    h.tap({180, 180});
    EXPECT_EQ(under, 2);
}

// The icon lies at 110..160 in both directions, so (130, 130) is on it, while (250, 200) is only
// on the label. Both are children of the button, which gets the tap in either case.
TEST(Button, TapOnItsLabelOrIconStillReachesIt) {
    UiHarness h;
    int clicks = 0;
    Button& b = h.button("B", kButton, clicks);
    GameObject& icon = h.box("Icon", {10, 10, 50, 50}, &b.gameObject());
    icon.addComponent<Image>();
    GameObject& label = h.box("Label", {0, 0, 200, 120}, &b.gameObject());
    label.addComponent<Text>().text = "OK";
    h.frame();
    h.tap({130, 130});  // on the icon
    h.tap({250, 200});  // on the label only
    EXPECT_EQ(clicks, 2);
}

TEST(Button, LabelTextOverAButtonDoesNotBlockIt) {
    UiHarness h;
    int clicks = 0;
    h.button("B", kButton, clicks);
    GameObject& banner = h.box("Banner", {0, 0, 900, 400});  // a big label drawn on top
    banner.addComponent<Text>().text = "Score to Win!";
    h.frame();
    h.tap({200, 160});
    EXPECT_EQ(clicks, 1);
}

// The handler removes the object whose button is calling it, first from within a frame and then
// through a direct click(). Code that runs after onClick must therefore not rely on the button
// still being there.
TEST(Button, HandlerMayDestroyTheButton) {
    UiHarness h;
    int clicks = 0;
    Button& b = h.button("B", kButton, clicks);
    GameObject& obj = b.gameObject();
    b.onClick = [&] {
        ++clicks;
        h.app.destroy(obj);
    };
    h.frame();
    h.tap({200, 160});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(h.app.find("B"), nullptr);

    Button& c = h.button("C", kButton, clicks);
    GameObject& cobj = c.gameObject();
    c.onClick = [&] { h.app.destroy(cobj); };  // between frames: destroyed at once
    h.frame();
    c.click();
    EXPECT_EQ(h.app.find("C"), nullptr);
}

TEST(Button, PointerIsMappedFromWindowToReferencePixels) {
    UiHarness h;
    // A landscape window: the 900 x 1600 reference is 450 x 800 here, centred with bars of 175.
    h.app.setDevice(std::make_unique<HeadlessDevice>(800, 800));
    int clicks = 0;
    h.button("B", kButton, clicks);
    h.frame();
    // Reference point (200, 160) lands at window point (275, 80): half scale, plus the left bar.
    // Without the bar's offset, x would be 100, which lies inside the bar.
    h.tap({175 + 200 * 0.5f, 160 * 0.5f});
    EXPECT_EQ(clicks, 1);
    h.tap({200 * 0.5f, 160 * 0.5f});  // where the button would be without the bars
    EXPECT_EQ(clicks, 1);
    h.tap(UiInput::toWindow(h.app, {290, 210}));  // a scripted tap near the corner
    EXPECT_EQ(clicks, 2);
}

// The answer is read while the pointer is still down. The release in between makes the second
// press a new one, over a spot with no UI.
TEST(UiInput, ReportsWhetherAPressLandedOnTheUi) {
    UiHarness h;
    int clicks = 0;
    h.button("B", kButton, clicks);
    h.frame();
    UiInput& ui = h.app.service<UiInput>();
    h.press({200, 160});
    EXPECT_TRUE(ui.pressOnUi(h.app));
    h.release({200, 160});
    h.press({600, 900});
    EXPECT_FALSE(ui.pressOnUi(h.app));
    h.release({600, 900});
}

}  // namespace
}  // namespace tiltaro
