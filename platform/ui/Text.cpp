/*
 * Adds one text item to the draw list, placed, scaled and faded by what placementOf returns. Empty
 * or fully transparent text leaves before that walk through the parents.
 */
#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

void Text::collectDraw(DrawList& list) {
    if (text.empty() || color.a <= 0.0f) return;
    UiPlacement p = placementOf(*this, list);
    if (!p.visible) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.order = p.order;
    item.text.text = text;
    item.text.font = font;
    item.text.size = fontSize * p.scale;
    item.text.color = color.withAlpha(color.a * p.alpha);
    item.text.center = p.rect.center();
    item.text.box = {p.rect.w, p.rect.h};
    item.text.align = align;
    item.text.outline = outline;
    // The outline fades with its text: outline alpha 1, color alpha 0.5 and inherited alpha 0.5
    // give 0.25.
    item.text.outlineColor = outlineColor.withAlpha(outlineColor.a * color.a * p.alpha);
    list.ui.push_back(std::move(item));
}

}  // namespace tiltaro
