/*
 * Splits a path of n points into n - 1 separate line items, each carrying its share of the blend
 * from start to end.
 */
#include "platform/render/LineRenderer.h"

namespace tiltaro {

void LineRenderer::collectDraw(DrawList& list) {
    if (positions.size() < 2) return;
    const size_t segments = positions.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        // The blend goes by point index, not by distance: with 3 points the middle one gets 0.5
        // however long the two segments are. Both neighbours use that value, so colour and width
        // match at the joint.
        float t0 = static_cast<float>(i) / segments;
        float t1 = static_cast<float>(i + 1) / segments;
        auto mix = [](Color a, Color b, float t) {
            return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                         a.a + (b.a - a.a) * t};
        };
        DrawItem item;
        item.kind = DrawItem::Kind::Line;
        item.order = sortingOrder;
        item.line.from = positions[i].xy();
        item.line.to = positions[i + 1].xy();
        item.line.fromColor = mix(startColor, endColor, t0);
        item.line.toColor = mix(startColor, endColor, t1);
        item.line.fromWidth = startWidth + (endWidth - startWidth) * t0;
        item.line.toWidth = startWidth + (endWidth - startWidth) * t1;
        list.world.push_back(std::move(item));
    }
}

}  // namespace tiltaro
