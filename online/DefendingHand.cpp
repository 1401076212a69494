/*
 * Shows and hides a player's hand as the turns change. On the owner's phone update derives one
 * on/off value from the shooter and applies it to every collider and picture; the view's observer
 * then streams the resulting states. On the other phone the same observer reads them and applies
 * them, while update there sets only the hands area.
 */
#include "online/DefendingHand.h"

#include "online/NetCatalogue.h"
#include "online/OnlineMatchManager.h"
#include "platform/engine/AppContext.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderable.h"

namespace tiltaro::online {

namespace {
// Five colliders and two pictures make the seven values; the stream layout and States must change
// together.
static_assert(kDefendingHandStreamValues == 7);

template <class T>
void enable(T* c, bool on) {
    // Touches the component only on a real change, since this runs every frame.
    if (c && c->enabled() != on) c->setEnabled(on);
}
}  // namespace

void DefendingHand::awake() {
    view_ = gameObject().getComponent<NetworkView>();
    if (!view_) return;
    view_->observe([this](NetStream& s) {
        States now = states();
        // The same loop writes or reads depending on the stream's direction, so both phones keep
        // one order.
        for (bool& b : now) s.serialize(b);
        // A failed read is dropped whole, so a half-filled set never reaches the hand.
        if (s.isReading() && !s.failed()) apply(now);
    });
}

void DefendingHand::start() {
    if (auto* manager = OnlineMatchManager::Instance(app()))
        manager->registerHand(ownerNumber(), gameObject());
}

int DefendingHand::ownerNumber() const {
    const NetInstantiation* i = view_ ? view_->instantiation() : nullptr;
    return i ? i->ownerNumber : 0;
}

void DefendingHand::update() {
    if (!view_) return;
    auto* manager = OnlineMatchManager::Instance(app());
    const bool ownDefends = manager && manager->match().shooter() == match::Side::Opponent;
    // Both phones switch roles with the same turn switch, so the hands area (which pushes a coin
    // out from under a hand just laid down) follows each phone's own roles: no stream lags it.
    const bool mine = view_->isMine();
    enable(def_.handsArea, mine ? ownDefends : !ownDefends);
    if (!mine) return;
    States all;
    all.fill(ownDefends);
    apply(all);
}

DefendingHand::States DefendingHand::states() const {
    States s{};
    const auto& c = def_.colliders;
    const auto& r = def_.renderers;
    // An empty slot reports false but keeps its index, so the pictures stay at 5 and 6.
    for (size_t i = 0; i < c.size(); ++i) s[i] = c[i] && c[i]->enabled();
    for (size_t i = 0; i < r.size(); ++i) s[c.size() + i] = r[i] && r[i]->enabled();
    return s;
}

void DefendingHand::apply(const States& s) {
    const auto& c = def_.colliders;
    const auto& r = def_.renderers;
    for (size_t i = 0; i < c.size(); ++i) enable(c[i], s[i]);
    for (size_t i = 0; i < r.size(); ++i) enable(r[i], s[c.size() + i]);
}

}  // namespace tiltaro::online
