// Where a widget draws: its object's UiRect (the whole reference screen without one), the scale
// and alpha inherited from UI parents, and whether scroll-list clipping hides it.
#pragma once

#include "platform/render/DrawList.h"
#include "platform/ui/UiRect.h"

namespace tiltaro {

struct UiPlacement {
    Rect rect;
    float scale = 1.0f;
    float alpha = 1.0f;
    int order = 0;
    bool visible = true;
};

// `list` is the draw list being filled: its first UI item settles the hierarchy order afresh.
UiPlacement placementOf(const Component& widget, const DrawList& list);

}  // namespace tiltaro
