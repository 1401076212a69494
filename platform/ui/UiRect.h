// Screen-space layout of a UI object on the 900 x 1600 reference (origin top left, y down).
// An object with a UiRect is placed inside its parent's rectangle (the whole reference screen for
// a root): anchors are fractions of the parent rectangle, `position` is the offset of the pivot
// from the anchor point, `size` adds to the anchored span (like a stretchable rect transform).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size, reference pixels
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};  // reference pixels, y down
    Vec2 size{100.0f, 100.0f};
    float scale = 1.0f;  // multiplies the size about the pivot (pop-in animations)
    int order = 0;       // draw order among siblings; later siblings draw on top
    float alpha = 1.0f;  // multiplies the alpha of this object's and its children's items

    // Rectangle in reference pixels, through the parents' UiRects.
    Rect rect() const;
    // Draw order of this object's items: UI draws in hierarchy order over the world.
    int drawOrder() const;
    // Product of the scales of this object and its UI parents: sizes of texts and offsets follow
    // it.
    float lossyScale() const;
    // Product of the alphas of this object and its UI parents.
    float groupAlpha() const;

    static UiRect& on(class GameObject& object);  // the object's UiRect, added if missing
};

}  // namespace tiltaro
