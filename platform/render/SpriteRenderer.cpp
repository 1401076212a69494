/*
 * Resolves an object's transform, pivot and mirroring into one world-space sprite item that needs
 * only a centre and a non-negative size.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/engine/GameObject.h"

namespace tiltaro {

void SpriteRenderer::collectDraw(DrawList& list) {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec2 drawn{size.x * scale.x, size.y * scale.y};
    float rot = t.rotation();
    // The way from the pivot to the centre: pivot.y 0 with a drawn height of 2 moves the centre up
    // by 1.
    Vec2 pivotShift{(0.5f - pivot.x) * drawn.x, (0.5f - pivot.y) * drawn.y};
    DrawItem item;
    item.kind = DrawItem::Kind::Sprite;
    item.order = sortingOrder;
    item.sprite.image = sprite;
    item.sprite.center = t.position().xy() + rotate(pivotShift, rot);
    item.sprite.size = {std::fabs(drawn.x), std::fabs(drawn.y)};
    item.sprite.rotation = rot;
    item.sprite.color = color;
    // A negative scale mirrors too, so it cancels a flip flag that is set.
    item.sprite.flipX = flipX != (drawn.x < 0);
    item.sprite.flipY = flipY != (drawn.y < 0);
    list.world.push_back(std::move(item));
}

}  // namespace tiltaro
