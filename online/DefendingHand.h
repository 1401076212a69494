// On each player's hand: a hand lies on the desk (seen and solid) only while its player defends.
// The owner's copy decides and streams the seven states (four finger colliders, the thumb, two
// pictures); the other phone's copy takes them. The hands area under the hand, which pushes a coin
// out from under a hand just laid down, follows each phone's own turn switch instead.
#pragma once

#include <array>

#include "platform/engine/Component.h"

namespace tiltaro {
class Collider2D;
class NetworkView;
class Renderable;
}  // namespace tiltaro

namespace tiltaro::online {

class DefendingHand : public Component {
public:
    struct Def {
        std::array<Collider2D*, 5> colliders{};  // index, middle, ring and little finger, thumb
        std::array<Renderable*, 2> renderers{};  // the hand, and a second picture when it has one
        Collider2D* handsArea = nullptr;
    };

    DefendingHand() = default;
    explicit DefendingHand(Def def) : def_(def) {}

    void awake() override;
    void start() override;
    void update() override;

    // The player whose hand this is.
    int ownerNumber() const;

private:
    using States = std::array<bool, 7>;  // the five colliders, then the two pictures
    void apply(const States& states);
    States states() const;
    Def def_;
    NetworkView* view_ = nullptr;
};

}  // namespace tiltaro::online
