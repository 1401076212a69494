/*
 * Works out a widget's rectangle, scale, alpha, visibility and draw order for the draw list.
 * placementOf collects the UiRects from the object up to its root, then applies them root first,
 * because each rectangle is laid out inside the one before it. The draw order is looked up last,
 * and only for visible items.
 */
#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <vector>

#include "platform/engine/AppContext.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiClip.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiOrder.h"

namespace tiltaro {

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// One walk up the parents and one down: most items of a long list are clipped, so this is the
// per-item cost of drawing it.
UiPlacement placementOf(const Component& widget, const DrawList& list) {
    UiPlacement p;
    const GameObject& self = widget.gameObject();
    struct Link {
        const UiRect* rect;
        bool clips;  // a scroll list: its descendants show only inside it
    };
    std::vector<Link> chain;
    chain.reserve(8);
    for (const GameObject* o = &self; o; o = o->parent()) {
        const UiRect* r = o->getComponent<UiRect>();
        bool clips = o != &self && o->getComponent<ScrollList>() != nullptr;
        if (r) chain.push_back({r, clips});
    }
    // Only a UiRect on the object itself counts. Without one, the rectangles of its parents are
    // ignored.
    if (chain.empty() || &chain.front().rect->gameObject() != &self) {
        p.rect = {0.0f, 0.0f, kReferenceWidth, kReferenceHeight};
        return p;
    }
    Rect parent{0.0f, 0.0f, kReferenceWidth, kReferenceHeight};
    float scale = 1.0f, alpha = 1.0f;
    bool clipped = false;
    Rect clip{};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const UiRect& r = *it->rect;
        // At this point scale holds the parents' product only. placeInParent applies the object's
        // own scale itself, so multiplying it in before this call would count it twice.
        Rect placed = placeInParent(r, parent, scale);
        if (it->clips) {
            // Nested lists narrow the clip step by step, and the first one sets it.
            clip = clipped ? intersect(clip, placed) : placed;
            clipped = true;
        }
        parent = placed;
        scale *= r.scale;
        alpha *= r.alpha;
    }
    p.rect = parent;
    p.scale = scale;
    p.alpha = alpha;
    p.visible =
        alpha > 0.0f && p.rect.w > 0.0f && p.rect.h > 0.0f && (!clipped || overlaps(clip, p.rect));
    if (p.visible)
        p.order = widget.app().service<UiOrder>().indexOf(widget.app(), self, list.ui.empty());
    return p;
}

}  // namespace tiltaro
