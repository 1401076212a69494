/*
 * Computes the layout of UiRects and the values they inherit. Rectangle, scale and alpha are
 * worked out anew on each call by following the parents, so a changed field shows at the next call
 * without any invalidation. Parents without a UiRect are skipped and contribute nothing.
 */
#include "platform/ui/UiRect.h"

#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiOrder.h"

namespace tiltaro {

namespace {

const UiRect* parentRect(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (const UiRect* r = p->getComponent<UiRect>()) return r;
    return nullptr;
}

struct Placed {
    Rect rect;
    float scale;  // accumulated scale that applies to this object's own offsets and size
};

// Recurses to the outermost UiRect, which is laid out on the whole reference screen at scale 1,
// and places each child on the way back.
Placed place(const UiRect& self) {
    Placed parent{{0.0f, 0.0f, kReferenceWidth, kReferenceHeight}, 1.0f};
    if (const UiRect* p = parentRect(self.gameObject())) {
        Placed pp = place(*p);
        // The returned scale leaves out the object's own, so the parent's is multiplied in here
        // for its children.
        parent = {pp.rect, pp.scale * p->scale};
    }
    return {placeInParent(self, parent.rect, parent.scale), parent.scale};
}

}  // namespace

// The parent rectangle is already scaled, so anchored spans follow it; offsets and sizes of this
// object are scaled here.
Rect placeInParent(const UiRect& self, const Rect& P, float ps) {
    float x0 = P.x + self.anchorMin.x * P.w, x1 = P.x + self.anchorMax.x * P.w;
    float y0 = P.y + self.anchorMin.y * P.h, y1 = P.y + self.anchorMax.y * P.h;
    // The object's own scale acts on the anchored span as well as on the size. With anchors 0 and
    // 1, a parent 900 wide, size -40 and both scales 1, the width is 860.
    float w = ((x1 - x0) + self.size.x * ps) * self.scale;
    float h = ((y1 - y0) + self.size.y * ps) * self.scale;
    float px = x0 + (x1 - x0) * self.pivot.x + self.position.x * ps;
    float py = y0 + (y1 - y0) * self.pivot.y + self.position.y * ps;
    // Subtracting the scaled size keeps the pivot point fixed while scale changes. Parent 0 to
    // 900, anchors and pivot 0.5, position 100, size 200, scale 0.5: px is 550, w is 100 and the
    // left edge is 500.
    return {px - self.pivot.x * w, py - self.pivot.y * h, w, h};
}

Rect UiRect::rect() const { return place(*this).rect; }

float UiRect::lossyScale() const {
    float s = scale;
    for (const UiRect* p = parentRect(gameObject()); p; p = parentRect(p->gameObject()))
        s *= p->scale;
    return s;
}

float UiRect::groupAlpha() const {
    float a = alpha;
    for (const UiRect* p = parentRect(gameObject()); p; p = parentRect(p->gameObject()))
        a *= p->alpha;
    return a;
}

int UiRect::drawOrder() const { return app().service<UiOrder>().indexOf(app(), gameObject()); }

UiRect& UiRect::on(GameObject& object) {
    if (UiRect* r = object.getComponent<UiRect>()) return *r;
    return object.addComponent<UiRect>();
}

}  // namespace tiltaro
