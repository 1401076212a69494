/*
 * Enables a hand's colliders and renderers while its owner defends and disables them while its
 * owner shoots. The owner's copy decides this every frame from the match's shooter and streams the
 * states; the other copy applies what it reads and works out just the hands area for itself.
 */
#include "online/HandSwitch.h"

#include "online/OnlineMatchManager.h"
#include "platform/engine/AppContext.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderable.h"

namespace tiltaro::online {

namespace {
template <class T>
void enable(T* c, bool on) {
    if (c && c->enabled() != on) c->setEnabled(on);
}
}  // namespace

void HandSwitch::awake() {
    view_ = gameObject().getComponent<NetworkView>();
    if (!view_) return;
    view_->observe([this](NetStream& s) {
        std::array<bool, 7> now = states();
        // The array starts from the present states; a reader overwrites it, and a read that fails
        // partway is dropped whole instead of being half applied.
        for (bool& b : now) s.serialize(b);
        if (s.isReading() && !s.failed()) apply(now);
    });
}

void HandSwitch::start() {
    if (auto* manager = OnlineMatchManager::Instance(app()))
        manager->registerHand(ownerNumber(), gameObject());
}

int HandSwitch::ownerNumber() const {
    const NetInstantiation* i = view_ ? view_->instantiation() : nullptr;
    return i ? i->ownerNumber : 0;
}

void HandSwitch::update() {
    if (!view_) return;
    auto* manager = OnlineMatchManager::Instance(app());
    const bool ownDefends = manager && manager->match().shooter() == match::Side::Opponent;
    // Both phones switch roles with the same turn switch, so the hands area (which pushes a coin
    // out from under a hand just laid down) follows each phone's own roles: no stream lags it.
    const bool mine = view_->isMine();
    // On the opponent's hand the test is reversed: while this phone's player shoots, the opponent
    // defends and its area is on.
    enable(handsArea, mine ? ownDefends : !ownDefends);
    if (!mine) return;
    std::array<bool, 7> all;
    all.fill(ownDefends);
    apply(all);
}

// Colliders fill the slots from 0 and renderers those from 5, with a null entry read as false. The
// phones exchange the array by position, so apply must keep the same layout.
std::array<bool, 7> HandSwitch::states() const {
    std::array<bool, 7> s{};
    for (size_t i = 0; i < colliders.size(); ++i) s[i] = colliders[i] && colliders[i]->enabled();
    for (size_t i = 0; i < renderers.size(); ++i)
        s[5 + i] = renderers[i] && renderers[i]->enabled();
    return s;
}

void HandSwitch::apply(const std::array<bool, 7>& s) {
    for (size_t i = 0; i < colliders.size(); ++i) enable(colliders[i], s[i]);
    for (size_t i = 0; i < renderers.size(); ++i) enable(renderers[i], s[5 + i]);
}

}  // namespace tiltaro::online
