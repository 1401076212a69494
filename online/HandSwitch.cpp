#include "online/HandSwitch.h"

#include "online/networkCoinShoot.h"
#include "online/networkGameManager.h"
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
        for (bool& b : now) s.serialize(b);
        if (s.isReading() && !s.failed()) apply(now);
    });
}

void HandSwitch::start() {
    if (auto* manager = networkGameManager::Instance(app())) manager->registerHand(ownerNumber(), gameObject());
}

int HandSwitch::ownerNumber() const {
    const NetInstantiation* i = view_ ? view_->instantiation() : nullptr;
    return i ? i->ownerNumber : 0;
}

void HandSwitch::update() {
    if (!view_ || !view_->isMine()) return;
    auto* coin = networkCoinShoot::Instance(app());
    const bool defending = coin && coin->inactive;
    std::array<bool, 7> all;
    all.fill(defending);
    apply(all);
}

std::array<bool, 7> HandSwitch::states() const {
    std::array<bool, 7> s{};
    for (size_t i = 0; i < colliders.size(); ++i) s[i] = colliders[i] && colliders[i]->enabled();
    for (size_t i = 0; i < renderers.size(); ++i) s[5 + i] = renderers[i] && renderers[i]->enabled();
    return s;
}

void HandSwitch::apply(const std::array<bool, 7>& s) {
    for (size_t i = 0; i < colliders.size(); ++i) enable(colliders[i], s[i]);
    for (size_t i = 0; i < renderers.size(); ++i) enable(renderers[i], s[5 + i]);
    enable(handsArea, s[5]);
}

}  // namespace tiltaro::online
