/*
 * Checks what Text and Image components put into the draw list: position, size, colour and fill
 * after the rect's inherited scale and alpha are applied. Each test sets up components through
 * UiHarness, runs a frame and inspects the resulting UI items. The table test covers the opposite
 * case, where a widget has nothing to show and must add no item.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiHarness.h"

namespace tiltaro {
namespace {

using uitest::UiHarness;

TEST(TextDraw, EmitsTextInItsRectWithInheritedScaleAndAlpha) {
    UiHarness h;
    GameObject& panel = h.box("Panel", {100, 100, 400, 200});
    UiRect::on(panel).alpha = 0.5f;
    GameObject& label = h.box("Label", {0, 0, 400, 100}, &panel);
    UiRect::on(label).scale = 0.5f;
    Text& t = label.addComponent<Text>();
    t.text = "GO!!";
    t.font = "display";
    t.fontSize = 60;
    t.align = TextAlign::Left;
    t.outline = true;
    h.frame();
    DrawList list = h.draw();
    ASSERT_EQ(list.ui.size(), 1u);
    const DrawText& d = list.ui[0].text;
    EXPECT_EQ(list.ui[0].kind, DrawItem::Kind::Text);
    EXPECT_EQ(d.text, "GO!!");
    EXPECT_EQ(d.font, "display");
    // The label's 0.5 scale halves the font size as well as the box.
    EXPECT_FLOAT_EQ(d.size, 30);
    // The label shrinks towards its top left corner at (100, 100), leaving a box of 200 by 50 with
    // its centre at (100 + 100, 100 + 25).
    EXPECT_FLOAT_EQ(d.center.x, 200);
    EXPECT_FLOAT_EQ(d.center.y, 125);
    EXPECT_FLOAT_EQ(d.box.x, 200);
    EXPECT_FLOAT_EQ(d.box.y, 50);
    // Comes from the panel's alpha; the label sets none of its own.
    EXPECT_FLOAT_EQ(d.color.a, 0.5f);
    EXPECT_EQ(d.align, TextAlign::Left);
    EXPECT_TRUE(d.outline);
}

TEST(ImageDraw, EmitsSpriteWithFillSliceAndTint) {
    UiHarness h;
    GameObject& o = h.box("Meter", {10, 20, 40, 300});
    Image& img = o.addComponent<Image>();
    img.sprite = "ui/meter";
    img.color = Color{1, 0.5f, 1, 0.8f};
    img.tint = Color{0.5f, 1, 1, 1};
    img.sliceBorder = 12;
    img.fillAmount = 0.25f;
    img.fillVertical = true;
    h.frame();
    DrawList list = h.draw();
    ASSERT_EQ(list.ui.size(), 1u);
    const DrawSprite& s = list.ui[0].sprite;
    EXPECT_EQ(s.image, "ui/meter");
    EXPECT_FLOAT_EQ(s.center.x, 30);
    EXPECT_FLOAT_EQ(s.center.y, 170);
    // The size stays that of the whole rect; the quarter fill travels separately in fillAmount.
    EXPECT_FLOAT_EQ(s.size.x, 40);
    EXPECT_FLOAT_EQ(s.size.y, 300);
    // Colour and tint multiply per channel: red 1 * 0.5, green 0.5 * 1, alpha 0.8 * 1.
    EXPECT_FLOAT_EQ(s.color.r, 0.5f);
    EXPECT_FLOAT_EQ(s.color.g, 0.5f);
    EXPECT_FLOAT_EQ(s.color.a, 0.8f);
    EXPECT_FLOAT_EQ(s.sliceBorder, 12);
    EXPECT_FLOAT_EQ(s.fillAmount, 0.25f);
    EXPECT_TRUE(s.fillVertical);
}

// Items that would show nothing are left out of the list.
TEST(WidgetDraw, NothingVisibleEmitsNothing) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*setUp)(GameObject& o, Image& img, Text& txt);
    };
    const Case cases[] = {
        {"inactive object", [](GameObject& o, Image&, Text&) { o.setActive(false); }},
        {"group alpha zero", [](GameObject& o, Image&, Text&) { UiRect::on(o).alpha = 0; }},
        {"transparent colours",
         [](GameObject&, Image& i, Text& t) {
             i.color = Color::clear();
             t.color = Color::clear();
         }},
        {"disabled components",
         [](GameObject&, Image& i, Text& t) {
             i.setEnabled(false);
             t.setEnabled(false);
         }},
        {"empty fill and empty text",
         [](GameObject&, Image& i, Text& t) {
             i.fillAmount = 0;
             t.text.clear();
         }},
        {"NaN fill and empty text",
         [](GameObject&, Image& i, Text& t) {
             // NaN has to count as an empty fill; it fails every ordered comparison, so a bare
             // "fill <= 0" test would let it through.
             i.fillAmount = std::nanf("");
             t.text.clear();
         }},
        {"zero size",
         [](GameObject& o, Image&, Text&) {
             UiRect::on(o).size = {0, 0};
         }},
    };
    for (const Case& c : cases) {
        UiHarness h;
        GameObject& o = h.box("O", {0, 0, 100, 100});
        Image& img = o.addComponent<Image>();
        Text& txt = o.addComponent<Text>();
        // Without this the text would be empty in all cases and its other reasons for being left
        // out would go untested.
        txt.text = "x";
        c.setUp(o, img, txt);
        h.frame();
        EXPECT_TRUE(h.draw().ui.empty()) << c.name;
    }
}

TEST(ImageDraw, FillAboveOneIsDrawnFull) {
    UiHarness h;
    GameObject& o = h.box("O", {0, 0, 100, 100});
    o.addComponent<Image>().fillAmount = 3.0f;
    h.frame();
    DrawList list = h.draw();
    ASSERT_EQ(list.ui.size(), 1u);
    // The clamp happens in the draw list, whatever the component was given.
    EXPECT_FLOAT_EQ(list.ui[0].sprite.fillAmount, 1.0f);
}

}  // namespace
}  // namespace tiltaro
