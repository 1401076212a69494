/*
 * Drives a dropdown through simulated taps and drags and checks its value, its caption and the
 * list it opens. The fixture builds a picker with 239 options and records the values its change
 * callback reports. Harness calls such as tap() and drag() step the app a frame for each pointer
 * event, so the effects can be checked right after them. A separate test loads scenes and ends the
 * app while a list is open, because that list is not a child of its picker.
 */
#include "platform/ui/Dropdown.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "UiHarness.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/ScrollList.h"

namespace tiltaro {
namespace {

using uitest::UiHarness;

std::vector<std::string> manyNames(int n) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) names.push_back("Country " + std::to_string(i));
    return names;
}

// A country picker of 239 entries at y 300..396; its list opens below it, 7 rows of 96 px.
struct PickerFixture : ::testing::Test {
    // Declared before h and therefore destroyed after it, so the picker's callback has a valid
    // vector for as long as the app lives.
    std::vector<int> changes;
    UiHarness h;
    Dropdown* picker = nullptr;
    Text* caption = nullptr;
    static constexpr Vec2 kPicker{450, 348};

    void SetUp() override {
        GameObject& o = h.box("CountryDropdown", {150, 300, 600, 96});
        o.addComponent<Image>();
        picker = &o.addComponent<Dropdown>();
        GameObject& label = h.box("Label", {0, 0, 600, 96}, &o);
        caption = &label.addComponent<Text>();
        picker->captionText = caption;
        // Set before the options are added, so a report caused by filling the picker would also
        // land in changes and fail the tests that expect it empty.
        picker->onValueChanged = [this](int v) { changes.push_back(v); };
        picker->addOptions(manyNames(239));
        h.frame();
    }
    // Centre of the row of option i while the list is open.
    Vec2 rowCentre(int i) { return uitest::centerOf(*picker->list()->row(i)); }
    // Counts drawn texts that begin with "Country ". The caption is one of them, so a closed
    // picker gives 1 and not 0.
    int drawnOptions() {
        int n = 0;
        for (const std::string& t : h.drawnTexts())
            if (t.rfind("Country ", 0) == 0) ++n;
        return n;
    }
};

TEST_F(PickerFixture, CaptionShowsTheFirstEntry) {
    EXPECT_EQ(picker->value(), 0);
    EXPECT_EQ(caption->text, "Country 0");
    EXPECT_EQ(picker->options().size(), 239u);
}

TEST_F(PickerFixture, TapOpensAListOfEveryEntryDrawingOnlyTheVisibleOnes) {
    h.tap(kPicker);
    ASSERT_TRUE(picker->isOpen());
    ASSERT_NE(picker->list(), nullptr);
    EXPECT_EQ(picker->list()->rowCount(), 239);
    h.frame();
    // The caption and the rows in view; the other 230-odd rows are not drawn.
    EXPECT_EQ(drawnOptions(), 1 + 7);
    Rect panel = UiRect::on(picker->list()->gameObject()).rect();
    EXPECT_FLOAT_EQ(panel.y, 396);
    EXPECT_FLOAT_EQ(panel.h, 7 * 96);
}

TEST_F(PickerFixture, DragThenTapPicksAndCloses) {
    h.tap(kPicker);
    h.frame();
    // Both ends lie inside the panel, y 396 to 1068. After scrolling 480 px, row 6 starts at 396 +
    // 6 * 96 - 480 = 492 and can be tapped.
    h.drag({450, 900}, {450, 420});  // 480 px up: five rows
    EXPECT_TRUE(changes.empty());    // a drag picks nothing
    EXPECT_FLOAT_EQ(picker->list()->scroll(), 480);
    h.tap(rowCentre(6));
    EXPECT_EQ(changes, std::vector<int>{6});
    EXPECT_EQ(picker->value(), 6);
    EXPECT_EQ(caption->text, "Country 6");
    EXPECT_FALSE(picker->isOpen());
    h.frame();
    EXPECT_EQ(drawnOptions(), 1);
    EXPECT_EQ(h.app.find("CountryDropdown List"), nullptr);
}

TEST_F(PickerFixture, LastEntryCanBeReachedAndPicked) {
    h.tap(kPicker);
    // The full way is 232 * 96 = 22272 px and a drag covers 580, so 39 drags reach the end. The
    // remaining ones check that scrolling stops there.
    for (int i = 0; i < 60; ++i) h.drag({450, 1000}, {450, 420});
    ScrollList& list = *picker->list();
    EXPECT_FLOAT_EQ(list.scroll(), list.maxScroll());
    EXPECT_FLOAT_EQ(list.maxScroll(), 239 * 96 - 7 * 96);
    h.tap(rowCentre(238));
    EXPECT_EQ(picker->value(), 238);
    EXPECT_EQ(caption->text, "Country 238");
}

TEST_F(PickerFixture, OpensScrolledToTheSelectedEntry) {
    // Row 200 starts 19200 px down the content, far outside a 672 px panel unless opening scrolls
    // to it.
    picker->setValue(200);
    h.tap(kPicker);
    Rect panel = UiRect::on(picker->list()->gameObject()).rect();
    Rect row = UiRect::on(*picker->list()->row(200)).rect();
    EXPECT_GE(row.y, panel.y);
    EXPECT_LE(row.y + row.h, panel.y + panel.h);
}

TEST_F(PickerFixture, TapOutsideClosesWithoutPickingOrTappingWhatIsUnder) {
    int clicks = 0;
    h.button("Save", {150, 1400, 600, 120}, clicks);
    h.frame();
    h.tap(kPicker);
    ASSERT_TRUE(picker->isOpen());
    h.tap({450, 1460});  // on the button under the open list's blocker
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(changes.empty());
    h.tap({450, 1460});  // closed: the button works again
    EXPECT_EQ(clicks, 1);
}

TEST_F(PickerFixture, PickingTheSameEntryReportsNoChange) {
    h.tap(kPicker);
    h.tap(rowCentre(0));
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(picker->isOpen());
}

TEST_F(PickerFixture, ValueIsKeptWithinTheOptions) {
    struct Case {
        int set;
        int expected;
    };
    // Covers values inside the range, below it, far above it and exactly on the last index, 238.
    for (const Case& c : {Case{5, 5}, Case{-3, 0}, Case{500, 238}, Case{238, 238}}) {
        picker->setValueWithoutNotify(c.set);
        EXPECT_EQ(picker->value(), c.expected) << c.set;
        EXPECT_EQ(picker->selectedText(), "Country " + std::to_string(c.expected));
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(PickerFixture, ClearOptionsEmptiesTheCaptionAndNeverOpens) {
    picker->setValue(10);
    picker->clearOptions();
    EXPECT_EQ(picker->value(), 0);
    EXPECT_EQ(caption->text, "");
    EXPECT_EQ(picker->selectedText(), "");
    h.tap(kPicker);
    EXPECT_FALSE(picker->isOpen());
    // Value 0 was kept while the picker was empty, so the first option added becomes the selected
    // one and fills the caption.
    picker->addOptions({"Turkey"});
    EXPECT_EQ(caption->text, "Turkey");
}

TEST_F(PickerFixture, HidingThePickerClosesItsList) {
    h.tap(kPicker);
    ASSERT_TRUE(picker->isOpen());
    // The list hangs under no parent that would hide it, so the picker has to close it itself, and
    // does so before the next frame. The caption goes with the picker, hence no drawn options.
    picker->gameObject().setActive(false);
    EXPECT_FALSE(picker->isOpen());
    h.frame();
    EXPECT_EQ(drawnOptions(), 0);
}

TEST_F(PickerFixture, ListOpensAboveWhenThereIsNoRoomBelow) {
    // The picker now ends at 1450 + 96 = 1546, which leaves 54 of the 1600 reference pixels below
    // it, less than one row.
    UiRect::on(picker->gameObject()).position = {150, 1450};
    h.tap({450, 1498});
    ASSERT_TRUE(picker->isOpen());
    Rect panel = UiRect::on(picker->list()->gameObject()).rect();
    EXPECT_FLOAT_EQ(panel.y + panel.h, 1450);
}

TEST_F(PickerFixture, TapsClick) {
    AudioSource& click = picker->gameObject().addComponent<AudioSource>();
    picker->clickSound = &click;
    h.tap(kPicker);
    h.tap(rowCentre(3));
    // One click for opening the list and one for picking a row.
    EXPECT_EQ(click.playCount(), 2);
}

// The open list is a root object of its own; it goes when its picker goes, also when a scene load
// between frames or the end of the app destroys every root at once.
TEST(DropdownTeardown, OpenListGoesWithSceneLoadsAndTheApp) {
    UiHarness h;
    h.app.registerScene(0, "Menu", [&h](AppContext&) {
        GameObject& o = h.box("CountryDropdown", {150, 300, 600, 96});
        o.addComponent<Dropdown>().addOptions(manyNames(30));
    });
    h.app.loadScene(0);
    h.frame();
    h.tap({450, 348});
    ASSERT_NE(h.app.find("CountryDropdown List"), nullptr);
    // No frame runs between this load and the checks, so the old list must be gone at once. The
    // new picker is then the single object left; a leftover list would raise the count.
    h.app.loadScene(0);
    EXPECT_EQ(h.app.find("CountryDropdown List"), nullptr);
    EXPECT_EQ(h.app.objectCount(), 1u);
    h.frame();
    h.tap({450, 348});
    ASSERT_NE(h.app.find("CountryDropdown List"), nullptr);
}  // the app is torn down with the list open

}  // namespace
}  // namespace tiltaro
