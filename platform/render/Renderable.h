// A component that adds items to the frame's draw list while its object is active and enabled.
#pragma once

#include "platform/engine/Component.h"
#include "platform/render/DrawList.h"

namespace tiltaro {

class Renderable : public Component {
public:
    virtual void collectDraw(DrawList& list) = 0;
};

}  // namespace tiltaro
