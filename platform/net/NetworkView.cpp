/*
 * Ties a scene object to whichever network is installed: it registers the view under its id, asks
 * the network who owns it, and passes calls out and in. Registration is lazy and needs a nonzero
 * id, so waking, sending and asking for ownership each check it first. Incoming calls, stream
 * passes and owner changes are handed on to what components registered here.
 */
#include "platform/net/NetworkView.h"

#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "protocol/wire/Messages.h"

namespace tiltaro {

// Call it before awake(): this only stores the id, and a view that is already registered is not
// registered again for a new one. 0 and 1000 are refused and leave the old id in place.
void NetworkView::setSceneViewId(std::uint32_t id) {
    if (!wire::isSceneViewId(id)) {
        log().error("Scene object ids run from 1 to 999; " + std::to_string(id) + " refused");
        return;
    }
    viewId_ = id;
}

// A view registers with the network it finds; if the host installs another one later, the
// view moves over the next time it is used.
void NetworkView::ensureRegistered() {
    if (viewId_ == 0 || !app().hasNetwork() || registeredWith_ == &app().network()) return;
    registeredWith_ = &app().network();
    registeredWith_->registerView(*this);
}

void NetworkView::awake() { ensureRegistered(); }

void NetworkView::onDestroy() {
    // The stored pointer is only compared until it proves to be the current network, so a network
    // replaced earlier is never called.
    if (registeredWith_ && app().hasNetwork() && registeredWith_ == &app().network())
        registeredWith_->unregisterView(*this);
    registeredWith_ = nullptr;
}

void NetworkView::assignInstantiation(const NetInstantiation& info) {
    instantiation_ = info;
    viewId_ = info.viewId;
    // Forgetting the earlier registration makes ensureRegistered() register the view under the id
    // just assigned.
    registeredWith_ = nullptr;
    ensureRegistered();
}

int NetworkView::ownerNumber() const {
    return app().hasNetwork() ? app().network().ownerOf(*this) : 0;
}

bool NetworkView::isMine() const {
    if (!app().hasNetwork()) return false;
    int local = app().network().localNumber();
    // Without the zero test, a view with owner 0 would count as ours when the local number is 0
    // too.
    return local != 0 && ownerNumber() == local;
}

void NetworkView::requestOwnership() {
    ensureRegistered();
    if (app().hasNetwork()) app().network().requestOwnership(*this);
}

void NetworkView::rpc(const std::string& method, RpcTarget target, const NetArgs& args) {
    if (!app().hasNetwork()) {
        log().error("Call " + method + " not sent: no network");
        return;
    }
    ensureRegistered();
    app().network().sendRpc(*this, method, target, args);
}

void NetworkView::onRpc(std::string method, Handler handler) {
    handlers_.emplace_back(std::move(method), std::move(handler));
}

bool NetworkView::deliverRpc(const std::string& method, const NetArgs& args, const RpcInfo& info) {
    bool found = false;
    // Copied: a handler may register another.
    auto handlers = handlers_;
    // Handlers added during this loop first run on the next delivery.
    for (auto& [name, h] : handlers) {
        if (name != method) continue;
        found = true;
        h(args, info);
    }
    return found;
}

// All observers share one stream in turn, so their values lie in it in registration order.
void NetworkView::runObservers(NetStream& stream) {
    for (auto& o : observers_) o(stream);
}

void NetworkView::notifyOwner(int previous, int now) {
    if (onOwnerChanged) onOwnerChanged(previous, now);
}

}  // namespace tiltaro
