/*
 * Turns an Image into one sprite item in the UI draw list, leaving early when the fill, the colour
 * or the placement makes it invisible. Colour and tint multiply per channel, and the placement's
 * alpha is applied last.
 */
#include <algorithm>

#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

void Image::collectDraw(DrawList& list) {
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);  // NaN compares false: drawn empty
    if (!(fill > 0.0f)) return;
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    if (c.a <= 0.0f) return;  // still catches taps, as an invisible blocker should
    UiPlacement p = placementOf(*this, list);
    if (!p.visible) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Sprite;
    item.order = p.order;
    item.sprite.image = sprite;
    item.sprite.center = p.rect.center();
    item.sprite.size = {p.rect.w, p.rect.h};
    // For example, colour alpha 0.8, tint alpha 0.5 and placement alpha 0.5 give 0.2.
    item.sprite.color = c.withAlpha(c.a * p.alpha);
    item.sprite.sliceBorder = std::max(0.0f, sliceBorder);
    item.sprite.fillAmount = fill;
    item.sprite.fillVertical = fillVertical;
    item.sprite.uvMin = uvMin;
    item.sprite.uvMax = uvMax;
    list.ui.push_back(std::move(item));
}

}  // namespace tiltaro
