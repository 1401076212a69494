/*
 * Works out which part of the screen the scroll lists above an object leave open, and tests an
 * item's rectangle against it.
 */
#include "platform/ui/UiClip.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/ScrollList.h"

namespace tiltaro {

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::optional<Rect> clipRectOf(const GameObject& object) {
    std::optional<Rect> clip;
    // Starts at the parent, so a scroll list is not clipped by its own viewport.
    for (const GameObject* p = object.parent(); p; p = p->parent()) {
        const ScrollList* list = p->getComponent<ScrollList>();
        if (!list) continue;
        Rect v = list->viewport();
        if (!clip) {
            clip = v;
            continue;
        }
        float x0 = std::max(clip->x, v.x), y0 = std::max(clip->y, v.y);
        float x1 = std::min(clip->x + clip->w, v.x + v.w),
              y1 = std::min(clip->y + clip->h, v.y + v.h);
        // Viewports spanning 0 to 100 and 150 to 250 give x0 150 and x1 100; the width becomes 0
        // instead of -50.
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clip;
}

bool visibleThroughClip(const GameObject& object, const Rect& itemRect) {
    std::optional<Rect> clip = clipRectOf(object);
    return !clip || overlaps(*clip, itemRect);
}

}  // namespace tiltaro
