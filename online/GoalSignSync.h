// Keeps the goal sign's picture switched alike on both phones: the master client streams whether
// the sign's renderer is enabled, the other phone follows. (Showing and fading the sign is each
// phone's own, at every goal.)
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class NetworkView;
}

namespace tiltaro::online {

class GoalSignSync : public Component {
public:
    struct Def {
        GameObject* sign = nullptr;  // the goal sign, carrying a SpriteRenderer
    };

    GoalSignSync() = default;
    explicit GoalSignSync(Def def) : def_(def) {}

    void awake() override;

private:
    Def def_;
    NetworkView* view_ = nullptr;
};

}  // namespace tiltaro::online
