// A straight line through its points in world space, blending colour and width from start to end.
#pragma once

#include <vector>

#include "platform/render/Renderable.h"

namespace tiltaro {

class LineRenderer : public Renderable {
public:
    std::vector<Vec3> positions;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    int sortingOrder = 0;

    void setPositionCount(size_t n) { positions.resize(n); }
    void setPosition(size_t i, Vec3 p) {
        if (i < positions.size()) positions[i] = p;
    }
    void collectDraw(DrawList& list) override;
};

}  // namespace tiltaro
