/*
 * Checks how a Slider turns its value into a fraction of its range and hands that to a fill Image,
 * either as a fillAmount or by resizing the fill's rect. Most cases attach the fill first, call
 * setValue and read the result back without running a frame. The last one attaches the fill after
 * setValue, so the fraction reaches it only through a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiHarness.h"

namespace tiltaro {
namespace {

using uitest::UiHarness;

struct NormCase {
    float minValue, maxValue, value, normalized;
};

class SliderNormalized : public ::testing::TestWithParam<NormCase> {};

TEST_P(SliderNormalized, StoresValueAsGivenAndShowsClampedFraction) {
    const NormCase& c = GetParam();
    UiHarness h;
    GameObject& bar = h.box("Bar", {0, 0, 300, 40});
    GameObject& fillObj = h.box("Fill", {0, 0, 300, 40}, &bar);
    Slider& s = bar.addComponent<Slider>();
    s.fill = &fillObj.addComponent<Image>();
    s.minValue = c.minValue;
    s.maxValue = c.maxValue;
    s.setValue(c.value);
    // NaN compares unequal to itself, so the stored value needs its own check.
    if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(s.value()));
    else
        EXPECT_FLOAT_EQ(s.value(), c.value);
    EXPECT_FLOAT_EQ(s.normalized(), c.normalized);
    EXPECT_FLOAT_EQ(s.fill->fillAmount, c.normalized);
}

// A range of no width (5 to 5) shows 0, and so does NaN. A reversed range still works: 2.5 in 10
// to 0 gives (2.5 - 10) / (0 - 10) = 0.75.
INSTANTIATE_TEST_SUITE_P(Cases, SliderNormalized,
                         ::testing::Values(NormCase{0, 1, 0.5f, 0.5f}, NormCase{0, 10, 15, 1},
                                           NormCase{0, 10, -3, 0}, NormCase{-10, 10, 0, 0.5f},
                                           NormCase{100, 200, 125, 0.25f}, NormCase{5, 5, 5, 0},
                                           NormCase{0, 100, std::nanf(""), 0},
                                           NormCase{10, 0, 2.5f, 0.75f}));

TEST(Slider, VerticalMeterFillsFromTheBottom) {
    UiHarness h;
    GameObject& bar = h.box("Meter", {0, 0, 40, 400});
    GameObject& fillObj = h.box("Fill", {0, 0, 40, 400}, &bar);
    Slider& s = bar.addComponent<Slider>();
    s.fill = &fillObj.addComponent<Image>();
    s.vertical = true;
    s.maxValue = 8;
    s.setValue(2);
    EXPECT_TRUE(s.fill->fillVertical);
    EXPECT_FLOAT_EQ(s.fill->fillAmount, 0.25f);
}

TEST(Slider, StretchFillResizesTheFillRect) {
    struct Case {
        bool vertical;
        Rect expected;
    };
    // A quarter of the 300 by 400 bar is 75 wide or 100 high. As y grows downwards, the vertical
    // fill starts at 400 - 100 = 300.
    for (const Case& c : {Case{false, {0, 0, 75, 400}}, Case{true, {0, 300, 300, 100}}}) {
        UiHarness h;
        GameObject& bar = h.box("Bar", {0, 0, 300, 400});
        GameObject& fillObj = h.app.createObject("Fill", "Untagged", &bar);
        UiRect& fr = UiRect::on(fillObj);
        fr.anchorMin = {0, 0};
        fr.anchorMax = {1, 1};
        fr.size = {0, 0};
        Slider& s = bar.addComponent<Slider>();
        s.fill = &fillObj.addComponent<Image>();
        s.stretchFill = true;
        s.vertical = c.vertical;
        s.setValue(0.25f);
        Rect r = fr.rect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.vertical;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.vertical;
        EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.vertical;
        EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.vertical;
        // The rect already carries the fraction; a cropped image would apply the quarter twice.
        EXPECT_FLOAT_EQ(s.fill->fillAmount, 1.0f);
    }
}

TEST(Slider, FillAssignedAfterSetValueIsUpdatedAtStart) {
    UiHarness h;
    GameObject& bar = h.box("Bar", {0, 0, 300, 40});
    Slider& s = bar.addComponent<Slider>();
    s.setValue(0.6f);
    s.fill = &h.box("Fill", {0, 0, 300, 40}, &bar).addComponent<Image>();
    h.frame();
    EXPECT_FLOAT_EQ(s.fill->fillAmount, 0.6f);
}

}  // namespace
}  // namespace tiltaro
