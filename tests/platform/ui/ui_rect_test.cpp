/*
 * Pins down how a UiRect resolves to a rectangle in reference pixels and how draw order follows
 * the object tree. The layout table feeds one parameterised test, which builds an optional parent,
 * an optional plain object and the rect itself, then compares the resolved rectangle. The
 * remaining tests cover values inherited from parents and the order of items in the draw list,
 * including changes made between two draws with no frame in between.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UiHarness.h"

namespace tiltaro {
namespace {

using uitest::UiHarness;

// The defaults describe a 100 by 100 box centred on its parent, so a table row lists fields only
// up to the last one it changes.
struct RectSetup {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};
    Vec2 size{100.0f, 100.0f};
    float scale = 1.0f;
};

void apply(UiRect& r, const RectSetup& s) {
    r.anchorMin = s.anchorMin;
    r.anchorMax = s.anchorMax;
    r.pivot = s.pivot;
    r.position = s.position;
    r.size = s.size;
    r.scale = s.scale;
}

struct LayoutCase {
    const char* name;
    // When empty, the rect is laid out against the whole screen.
    std::optional<RectSetup> parent;
    bool plainObjectBetween;  // a grouping object without UiRect between parent and child
    RectSetup self;
    Rect expected;
};

// Covers x 100 to 500 and y 200 to 500, with its pivot in the top left corner, so child results
// can be worked out by adding to (100, 200).
const RectSetup kParentBox{{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}, 1.0f};

// The screen is 900 by 1600 here: the default box is centred on (450, 800) and so starts at (400,
// 750). Size is added to the span between the anchors, so a full stretch with size (-100, -200)
// gives 800 by 1400, and position then shifts the pivot. Scale shrinks about the pivot. A parent's
// scale also applies to a child's offset: with 0.5, a position of (40, 20) lands at (100 + 20, 200
// + 10) = (120, 210).
const LayoutCase kLayoutCases[] = {
    {"DefaultsCentreOnScreen", {}, false, {}, {400, 750, 100, 100}},
    {"TopLeftAnchorAndPivot",
     {},
     false,
     {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}},
     {10, 20, 50, 60}},
    {"BottomRightCorner",
     {},
     false,
     {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
     {790, 1540, 100, 50}},
    {"StretchWithMargins",
     {},
     false,
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}},
     {50, 100, 800, 1400}},
    {"TopBarStretchedAcross",
     {},
     false,
     {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}},
     {0, 0, 900, 150}},
    {"StretchOffsetByPosition",
     {},
     false,
     {{0, 0}, {1, 0}, {0.5f, 0}, {20, 150}, {0, 100}},
     {20, 150, 900, 100}},
    {"ScaleAboutCentrePivot",
     {},
     false,
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}, 0.5f},
     {400, 750, 100, 100}},
    {"ScaleAboutCornerPivot",
     {},
     false,
     {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}, 0.5f},
     {100, 100, 100, 100}},
    {"ChildStretchedInParent",
     kParentBox,
     false,
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}},
     {110, 210, 380, 280}},
    {"ChildCentredInParent",
     kParentBox,
     false,
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {100, 100}},
     {300, 300, 100, 100}},
    {"ChildRightHalfOfParent",
     kParentBox,
     false,
     {{0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}},
     {300, 200, 200, 300}},
    {"ParentScaleShrinksChildOffsets",
     RectSetup{{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}, 0.5f},
     false,
     {{0, 0}, {0, 0}, {0, 0}, {40, 20}, {100, 100}},
     {120, 210, 50, 50}},
    {"PlainObjectBetweenIsSkipped",
     kParentBox,
     true,
     {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}},
     {105, 205, 10, 10}},
};

class UiRectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiRectLayout, PlacesRectInReferencePixels) {
    const LayoutCase& c = GetParam();
    UiHarness h;
    GameObject* parent = nullptr;
    if (c.parent) {
        parent = &h.app.createObject("Parent");
        apply(UiRect::on(*parent), *c.parent);
    }
    // The group gets no UiRect, so the child has to resolve against the box above it: 100 + 5 and
    // 200 + 5 in that row.
    if (c.plainObjectBetween) parent = &h.app.createObject("Group", "Untagged", parent);
    GameObject& self = h.app.createObject("Self", "Untagged", parent);
    apply(UiRect::on(self), c.self);
    Rect r = UiRect::on(self).rect();
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
    EXPECT_FLOAT_EQ(r.w, c.expected.w);
    EXPECT_FLOAT_EQ(r.h, c.expected.h);
}

// GoogleTest accepts only unique alphanumeric names here, which limits what a row's name may
// contain.
INSTANTIATE_TEST_SUITE_P(Cases, UiRectLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiRect, OnAddsOnceAndReturnsTheSameComponent) {
    UiHarness h;
    GameObject& o = h.app.createObject("O");
    UiRect& a = UiRect::on(o);
    UiRect& b = UiRect::on(o);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(o.getComponents<UiRect>().size(), 1u);
}

TEST(UiRect, ScaleAndAlphaMultiplyDownTheHierarchy) {
    UiHarness h;
    GameObject& a = h.box("A", {0, 0, 100, 100});
    GameObject& b = h.box("B", {0, 0, 100, 100}, &a);
    UiRect::on(a).scale = 0.5f;
    UiRect::on(a).alpha = 0.5f;
    UiRect::on(b).scale = 0.8f;
    UiRect::on(b).alpha = 0.4f;
    // 0.5 * 0.8 = 0.4 for scale, and 0.5 * 0.4 = 0.2 for alpha.
    EXPECT_FLOAT_EQ(UiRect::on(b).lossyScale(), 0.4f);
    EXPECT_FLOAT_EQ(UiRect::on(b).groupAlpha(), 0.2f);
}

// Hierarchy order: a parent before its children, children in creation order, roots in creation
// order, `order` moving a sibling (and everything under it) among its siblings.
TEST(UiRectDrawOrder, FollowsHierarchyThenSiblingOrder) {
    UiHarness h;
    GameObject& a = h.box("A", {0, 0, 10, 10});
    GameObject& a1 = h.box("A1", {0, 0, 10, 10}, &a);
    GameObject& b = h.box("B", {0, 0, 10, 10});
    GameObject& a2 = h.box("A2", {0, 0, 10, 10}, &a);  // created after B, still under A
    GameObject& a1x = h.box("A1x", {0, 0, 10, 10}, &a1);
    // Asks anew on each call, so the changes below show without a frame; the numbers are only
    // compared with one another.
    auto order = [](GameObject& o) { return UiRect::on(o).drawOrder(); };

    // The full sequence is A, A1, A1x, A2, B, although B was created before A2 and A1x.
    EXPECT_LT(order(a), order(a1));
    EXPECT_LT(order(a1), order(a1x));
    EXPECT_LT(order(a1x), order(a2));
    EXPECT_LT(order(a2), order(b));

    UiRect::on(a).order = 1;  // the whole of A now draws over B
    EXPECT_LT(order(b), order(a));
    EXPECT_LT(order(a), order(a2));

    UiRect::on(a1).order = 5;  // A1 and its child over A2
    // Now B, A, A2, A1, A1x: a high order moves A1 among its siblings but cannot lift it out of A.
    EXPECT_LT(order(a2), order(a1));
    EXPECT_LT(order(a1), order(a1x));
}

TEST(UiRectDrawOrder, UiItemsAreSortedByHierarchyNotComponentCreation) {
    UiHarness h;
    GameObject& panel = h.box("Panel", {0, 0, 100, 100});
    GameObject& late = h.box("Late", {0, 0, 100, 100});
    late.addComponent<Image>().color = Color::red();
    GameObject& child = h.box("Child", {0, 0, 50, 50}, &panel);
    child.addComponent<Image>().color = Color::blue();
    panel.addComponent<Image>().color = Color::white();  // component added last, drawn first
    h.frame();
    DrawList list = h.draw();
    ASSERT_EQ(list.ui.size(), 3u);
    // The colours identify the objects: Panel, then its Child, then Late, although Late's image
    // was added first.
    EXPECT_EQ(list.ui[0].sprite.color, Color::white());
    EXPECT_EQ(list.ui[1].sprite.color, Color::blue());
    EXPECT_EQ(list.ui[2].sprite.color, Color::red());
    EXPECT_TRUE(list.world.empty());
}

// Moving objects around between two draws (or two presses) of one frame is seen by the next.
TEST(UiRectDrawOrder, ReparentingWithinAFrameIsSeen) {
    UiHarness h;
    GameObject& a = h.box("A", {0, 0, 10, 10});
    GameObject& b = h.box("B", {0, 0, 10, 10});
    GameObject& c = h.box("C", {0, 0, 10, 10}, &b);
    a.addComponent<Image>().color = Color::red();
    b.addComponent<Image>().color = Color::blue();
    c.addComponent<Image>().color = Color::white();
    // The only frame in this test; the lists below are all drawn after it, so a cached order would
    // show up as a stale sequence.
    h.frame();
    auto colours = [&] {
        std::vector<Color> out;
        for (const DrawItem& item : h.draw().ui) out.push_back(item.sprite.color);
        return out;
    };
    EXPECT_EQ(colours(), (std::vector<Color>{Color::red(), Color::blue(), Color::white()}));
    c.setParent(&a);
    // C now follows its new parent A, ahead of B.
    EXPECT_EQ(colours(), (std::vector<Color>{Color::red(), Color::white(), Color::blue()}));
    UiRect::on(a).order = 2;
    // Raising A carries C along, so both come after B.
    EXPECT_EQ(colours(), (std::vector<Color>{Color::blue(), Color::red(), Color::white()}));
}

}  // namespace
}  // namespace tiltaro
