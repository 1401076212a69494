#include "platform/ui/UiDraw.h"

#include "platform/engine/AppContext.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiClip.h"
#include "platform/ui/UiOrder.h"

namespace tiltaro {

UiPlacement placementOf(const Component& widget, const DrawList& list) {
    UiPlacement p;
    const UiRect* r = widget.gameObject().getComponent<UiRect>();
    if (!r) {
        p.rect = {0.0f, 0.0f, kReferenceWidth, kReferenceHeight};
        return p;
    }
    p.rect = r->rect();
    p.scale = r->lossyScale();
    p.alpha = r->groupAlpha();
    p.visible = p.alpha > 0.0f && p.rect.w > 0.0f && p.rect.h > 0.0f &&
                visibleThroughClip(widget.gameObject(), p.rect);
    if (p.visible)
        p.order = widget.app().service<UiOrder>().indexOf(widget.app(), widget.gameObject(),
                                                          list.ui.empty());
    return p;
}

}  // namespace tiltaro
