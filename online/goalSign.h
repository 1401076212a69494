// Keeps the goal sign's picture switched alike on both phones: the master client streams whether
// the sign's renderer is enabled, the other phone follows. (Showing and fading the sign is each
// phone's own, at every goal.)
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class NetworkView;
}

namespace tiltaro::online {

class goalSign : public Component {
public:
    GameObject* goalSignObject = nullptr;

    void awake() override;

private:
    NetworkView* view_ = nullptr;
};

}  // namespace tiltaro::online
