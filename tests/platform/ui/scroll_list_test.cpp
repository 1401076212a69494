/*
 * Fills scroll lists from a row template and checks row layout, drawing, tapping and scrolling.
 * addRow() calls the template with the parent for the new row, then the list stacks the rows and
 * shifts them by the scroll offset, which it keeps between 0 and content height minus viewport
 * height. The fixture's rows are buttons that record their index when clicked, so a tap shows
 * which row lay under the pointer.
 */
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "platform/ui/ScrollList.h"

namespace tiltaro {
namespace {

using uitest::UiHarness;

// A ranking list: a 300 px tall viewport at y 200 holding rows of 100 px with a label each.
struct ListFixture : ::testing::Test {
    UiHarness h;
    ScrollList* list = nullptr;
    int clicks = 0;
    // Stays -1 until a row is clicked.
    int lastClicked = -1;

    void SetUp() override {
        GameObject& view = h.box("List", {100, 200, 600, 300});
        view.addComponent<Image>();
        list = &view.addComponent<ScrollList>();
        list->rowTemplate = [this](GameObject& parent) -> GameObject& {
            // The row being built is not counted yet, so the count is its index. The click handler
            // copies it, since the count grows with later rows.
            const int index = list->rowCount();
            GameObject& row = h.app.createObject("Row", "Untagged", &parent);
            UiRect& r = UiRect::on(row);
            r.anchorMin = {0, 0};
            // Anchored across the full width with a size of 0 there, so the row is as wide as its
            // parent; only the height of 100 is fixed.
            r.anchorMax = {1, 0};
            r.size = {0, 100};
            Button& b = row.addComponent<Button>();
            b.onClick = [this, index] {
                ++clicks;
                lastClicked = index;
            };
            GameObject& label = h.app.createObject("Name", "Untagged", &row);
            UiRect& lr = UiRect::on(label);
            lr.anchorMin = {0, 0};
            lr.anchorMax = {1, 1};
            lr.size = {0, 0};
            label.addComponent<Text>().text = "row " + std::to_string(index);
            return row;
        };
    }
    void addRows(int n) {
        for (int i = 0; i < n; ++i) list->addRow();
    }
};

// Spacing goes between rows only: 3 * 100 + 2 * 10 = 320, with tops at 200, 310 and 420. An index
// outside the rows gives null.
TEST_F(ListFixture, RowsStackTopToBottomWithSpacing) {
    list->spacing = 10;
    addRows(3);
    ASSERT_EQ(list->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        Rect r = UiRect::on(*list->row(i)).rect();
        EXPECT_FLOAT_EQ(r.y, 200 + 110 * i) << i;
        EXPECT_FLOAT_EQ(r.x, 100) << i;
        EXPECT_FLOAT_EQ(r.w, 600) << i;
        EXPECT_FLOAT_EQ(r.h, 100) << i;
    }
    EXPECT_FLOAT_EQ(list->contentHeight(), 320);
    EXPECT_EQ(list->row(3), nullptr);
    EXPECT_EQ(list->row(-1), nullptr);
}

TEST_F(ListFixture, ClearRowsDestroysThemAndStartsAgainAtTheTop) {
    // Touches the content object before counting, so that it is part of the baseline even if it is
    // made on first use.
    list->content();
    h.frame();
    const size_t before = h.app.objectCount();
    addRows(5);
    list->setScroll(150);
    h.frame();
    // Five rows with one label each add ten objects.
    EXPECT_EQ(h.app.objectCount(), before + 10);

    list->clearRows();
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_FLOAT_EQ(list->scroll(), 0);
    h.frame();
    EXPECT_EQ(h.app.objectCount(), before);
    EXPECT_TRUE(list->content().children().empty());

    list->addRow();
    EXPECT_FLOAT_EQ(UiRect::on(*list->row(0)).rect().y, 200);
}

TEST_F(ListFixture, ClearRowsInsideAFrameDestroysAtFrameEnd) {
    addRows(4);
    h.frame();
    int fired = 0;
    GameObject& clearer = h.app.createObject("Clearer");
    struct ClearOnUpdate : Component {
        ScrollList* list;
        int* fired;
        void update() override {
            // Clears on the first update only. The list is emptied while the app is updating its
            // components, and the rows must be gone once that frame ends.
            if ((*fired)++ == 0) list->clearRows();
        }
    };
    auto& c = clearer.addComponent<ClearOnUpdate>();
    // Both pointers have no default value and update() reads through them, so they must be set
    // before the next frame.
    c.list = list;
    c.fired = &fired;
    h.frame();
    EXPECT_TRUE(list->content().children().empty());
}

// Only rows that overlap the viewport are drawn; partly visible ones are drawn whole.
TEST_F(ListFixture, DrawsOnlyRowsInsideTheViewport) {
    struct Case {
        float scroll;
        std::vector<std::string> labels;
    };
    // At scroll 50 the view covers 50..350 of the content and touches four rows. At 1000 it ends
    // at 1300, exactly where row 13 starts, so that row is left out. The end is 20 * 100 - 300 =
    // 1700.
    const Case cases[] = {
        {0, {"row 0", "row 1", "row 2"}},
        {50, {"row 0", "row 1", "row 2", "row 3"}},
        {1000, {"row 10", "row 11", "row 12"}},
        {99999, {"row 17", "row 18", "row 19"}},  // clamped to the end
    };
    addRows(20);
    h.frame();
    for (const Case& c : cases) {
        list->setScroll(c.scroll);
        EXPECT_EQ(h.drawnTexts(), c.labels) << c.scroll;
    }
    EXPECT_FLOAT_EQ(list->maxScroll(), 1700);
}

// The viewport spans y 200..500. At 450 the tap is 250 px into the content, which is row 2; at 650
// it would be row 4, but the click count stays at 1.
TEST_F(ListFixture, RowsScrolledOutOfViewCannotBeTapped) {
    addRows(20);
    h.frame();
    h.tap({300, 450});  // row 2
    EXPECT_EQ(lastClicked, 2);
    h.tap({300, 650});  // row 4 lies here, but below the viewport
    EXPECT_EQ(clicks, 1);
}

TEST_F(ListFixture, DragScrollsWithinBoundsAndTapsNothing) {
    addRows(20);
    h.frame();
    h.drag({300, 450}, {300, 250});  // up by 200
    EXPECT_FLOAT_EQ(list->scroll(), 200);
    EXPECT_EQ(clicks, 0);
    // With 200 px scrolled, y 250 is 50 + 200 = 250 px into the content, so row 2 gets the tap.
    h.tap({300, 250});  // now row 2 is at the top
    EXPECT_EQ(lastClicked, 2);

    h.drag({300, 450}, {300, 1500});  // far down: back to the top
    EXPECT_FLOAT_EQ(list->scroll(), 0);
    // Ten drags of 270 px make 2700, more than the 1700 available, so the scroll must stop at its
    // maximum.
    for (int i = 0; i < 10; ++i) h.drag({300, 480}, {300, 210});
    EXPECT_FLOAT_EQ(list->scroll(), list->maxScroll());
    EXPECT_EQ(clicks, 1);
}

// Two rows fill 200 of the 300 px, so there is nothing to scroll.
TEST_F(ListFixture, ShortContentDoesNotScroll) {
    addRows(2);
    h.frame();
    h.drag({300, 450}, {300, 250});
    EXPECT_FLOAT_EQ(list->scroll(), 0);
}

// The list moves only as far as needed. Row 10 ends at 1100 and is brought to the bottom edge; row
// 3 lies above the view and is brought to the top edge.
TEST_F(ListFixture, ScrollToRowBringsItIntoView) {
    addRows(20);
    list->scrollToRow(10);
    EXPECT_FLOAT_EQ(list->scroll(), 1100 - 300);
    list->scrollToRow(3);
    EXPECT_FLOAT_EQ(list->scroll(), 300);
    list->scrollToRow(4);  // already visible
    EXPECT_FLOAT_EQ(list->scroll(), 300);
}

// addRow() returns a reference, so even without a template it has to supply a real row, placed
// under the content and counted.
TEST(ScrollList, MissingTemplateLogsAndAddsAnEmptyRow) {
    UiHarness h;
    GameObject& view = h.box("Ranks", {0, 0, 600, 300});
    ScrollList& list = view.addComponent<ScrollList>();
    GameObject& row = list.addRow();
    EXPECT_EQ(row.parent(), &list.content());
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_TRUE(h.app.log().contains("no row template"));
}

TEST(ScrollList, RowBuiltElsewhereIsMovedUnderTheContent) {
    UiHarness h;
    GameObject& view = h.box("Ranks", {0, 0, 600, 300});
    ScrollList& list = view.addComponent<ScrollList>();
    // Ignores the parent it is given and makes a root object, so addRow() has to move the row
    // under the content and still count its height of 80.
    list.rowTemplate = [&](GameObject&) -> GameObject& { return h.box("Loose", {0, 0, 600, 80}); };
    GameObject& row = list.addRow();
    EXPECT_EQ(row.parent(), &list.content());
    EXPECT_FLOAT_EQ(list.contentHeight(), 80);
}

}  // namespace
}  // namespace tiltaro
