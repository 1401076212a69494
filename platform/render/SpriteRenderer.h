// Draws an image resource at its object's transform, stretched to a size in world units.
#pragma once

#include <string>

#include "platform/render/Renderable.h"

namespace tiltaro {

class SpriteRenderer : public Renderable {
public:
    std::string sprite;      // resource name; empty draws a plain tinted rectangle
    Vec2 size{1.0f, 1.0f};   // world units at scale 1
    Vec2 pivot{0.5f, 0.5f};  // fraction of the size that sits on the object's position
    Color color = Color::white();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    void setSprite(std::string name) { sprite = std::move(name); }
    void collectDraw(DrawList& list) override;
};

}  // namespace tiltaro
