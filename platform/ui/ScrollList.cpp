/*
 * Stacks rows under a content object and scrolls by moving that object, not the rows. addRow
 * places each row below the last and grows the content height, which bounds the scroll range.
 * update follows a drag that UiInput has assigned to this list and feeds it to setScroll, the
 * place where limits are applied. Life tokens guard the content and the rows, since others may
 * destroy them.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/AppContext.h"
#include "platform/ui/UiInput.h"

namespace tiltaro {

GameObject& ScrollList::content() {
    if (content_ && !contentLife_.expired()) return *content_;
    content_ = &app().createObject("Content", "Untagged", &gameObject());
    contentLife_ = content_->lifeToken();
    // Reached on first use or after the content was destroyed; old rows and measurements belonged
    // to the previous object.
    rows_.clear();
    contentHeight_ = 0.0f;
    scroll_ = 0.0f;
    placeContent();
    return *content_;
}

void ScrollList::placeContent() {
    if (!content_ || contentLife_.expired()) return;
    UiRect& c = UiRect::on(*content_);
    c.anchorMin = {0.0f, 0.0f};
    c.anchorMax = {1.0f, 0.0f};
    c.pivot = {0.5f, 0.0f};
    // y grows downward, so scrolling by 50 puts the content's top 50 above the list's.
    c.position = {0.0f, -scroll_};
    c.size = {0.0f, contentHeight_};
}

GameObject& ScrollList::addRow() {
    // Must come before contentHeight_ is read, because it may reset the measurements.
    GameObject& parent = content();
    GameObject* row = nullptr;
    if (rowTemplate) {
        row = &rowTemplate(parent);
        if (row == &parent || row == &gameObject()) {
            log().error("Row template of \"" + gameObject().name() +
                        "\" returned the list itself; added an empty row");
            row = nullptr;
        } else if (row->parent() != &parent) {
            row->setParent(&parent);
        }
    } else {
        log().error("Scroll list \"" + gameObject().name() +
                    "\" has no row template; added an empty row");
    }
    if (!row) row = &app().createObject("Row", "Untagged", &parent);

    // Only vertical placement is set, with the pivot at the top so that position.y is the row's
    // upper edge.
    UiRect& r = UiRect::on(*row);
    r.anchorMin.y = 0.0f;
    r.anchorMax.y = 0.0f;
    r.pivot.y = 0.0f;
    // With spacing 10, rows of height 100 and 60 get tops 0 and 110, and the content becomes 170
    // high. No gap precedes the first row.
    const float top = rows_.empty() ? 0.0f : contentHeight_ + spacing;
    // Measured once, including the row's own scale; later size changes do not move the rows below.
    const float height = std::max(0.0f, r.size.y * r.scale);
    r.position.y = top;
    rows_.push_back({row, row->lifeToken(), top, height});
    contentHeight_ = top + height;
    placeContent();
    return *row;
}

void ScrollList::clearRows() {
    if (content_ && !contentLife_.expired()) {
        // A copy, so destroying children cannot disturb the vector being walked.
        std::vector<GameObject*> doomed = content_->children();
        for (GameObject* child : doomed) app().destroy(*child);
    }
    rows_.clear();
    contentHeight_ = 0.0f;
    scroll_ = 0.0f;
    placeContent();
}

int ScrollList::rowCount() const {
    // Destroyed rows keep their slot, so this can be less than the highest valid index plus one:
    // with the first of three gone it returns 2, yet row(2) still works.
    return int(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return !r.life.expired(); }));
}

GameObject* ScrollList::row(int i) const {
    if (i < 0 || i >= int(rows_.size()) || rows_[i].life.expired()) return nullptr;
    return rows_[i].object;
}

Rect ScrollList::viewport() const {
    if (const UiRect* r = gameObject().getComponent<UiRect>()) return r->rect();
    return {0.0f, 0.0f, kReferenceWidth, kReferenceHeight};
}

static float scaleOf(const GameObject& o) {
    const UiRect* r = o.getComponent<UiRect>();
    float s = r ? r->lossyScale() : 1.0f;
    // The floor keeps the divisions by this scale finite when an object is shrunk to zero.
    return s > 1e-4f ? s : 1e-4f;
}

float ScrollList::maxScroll() const {
    // The viewport is in screen units and the content in the list's own, so a height of 600 at
    // scale 2 shows 300.
    const float visible = viewport().h / scaleOf(gameObject());
    return std::max(0.0f, contentHeight_ - visible);
}

void ScrollList::setScroll(float s) {
    // Tested first because std::clamp would let a NaN through.
    scroll_ = std::isfinite(s) ? std::clamp(s, 0.0f, maxScroll()) : 0.0f;
    placeContent();
}

void ScrollList::scrollToRow(int i) {
    if (i < 0 || i >= int(rows_.size())) return;
    const float visible = viewport().h / scaleOf(gameObject());
    const Row& r = rows_[i];
    // A row above the view is aligned to its top, one below to its bottom: with 300 visible and
    // scroll 0, a row at 500 of height 100 scrolls to 300.
    if (r.top < scroll_)
        setScroll(r.top);
    else if (r.top + r.height > scroll_ + visible)
        setScroll(r.top + r.height - visible);
}

void ScrollList::update() {
    AppContext& a = app();
    if (!tracking_ && !a.input().pointerPressedThisFrame()) return;
    UiInput& ui = a.service<UiInput>();
    if (a.input().pointerPressedThisFrame() && ui.dragTarget(a) == this) {
        tracking_ = true;
        // The drag is measured from this value, not frame by frame, so limiting at the ends does
        // not accumulate error.
        scrollAtPress_ = scroll_;
    }
    if (!tracking_) return;
    // The drag has ended or gone to another target, so the list stops following it.
    if (ui.dragTarget(a) != this) {
        tracking_ = false;
        return;
    }
    if (ui.dragging(a)) {
        const float moved = UiInput::pointer(a).y - ui.pressStart(a).y;
        // Moving the pointer up 30 at scale 2 from scroll 100 gives 115.
        setScroll(scrollAtPress_ - moved / scaleOf(gameObject()));
    }
}

}  // namespace tiltaro
