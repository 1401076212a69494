// On an end screen: the guest's note takes the place of the rating part whenever that is hidden,
// so a guest's screen is as full as an account's, unless the mode shows something of its own there
// (the online match's rematch offer).
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::app::kit {

class EndScreenLayout : public Component {
public:
    void set(GameObject* ratingPart, GameObject* guestNote) {
        rating_ = ratingPart;
        note_ = guestNote;
    }
    // While `other` is shown the note stays away.
    void giveWayTo(GameObject* other) { other_ = other; }
    void lateUpdate() override;

private:
    GameObject* rating_ = nullptr;
    GameObject* note_ = nullptr;
    GameObject* other_ = nullptr;
};

}  // namespace tiltaro::app::kit
