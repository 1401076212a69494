#include "platform/net/NetworkView.h"

#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/wire/Messages.h"

namespace tiltaro {

void NetworkView::setSceneViewId(std::uint32_t id) {
    if (!wire::isSceneViewId(id)) {
        log().error("Scene object ids run from 1 to 999; " + std::to_string(id) + " refused");
        return;
    }
    viewId_ = id;
}

void NetworkView::awake() {
    if (viewId_ == 0 || registered_ || !app().hasNetwork()) return;
    app().network().registerView(*this);
    registered_ = true;
}

void NetworkView::onDestroy() {
    if (registered_ && app().hasNetwork()) app().network().unregisterView(*this);
    registered_ = false;
}

void NetworkView::assignInstantiation(const NetInstantiation& info) {
    instantiation_ = info;
    viewId_ = info.viewId;
    if (app().hasNetwork()) {
        app().network().registerView(*this);
        registered_ = true;
    }
}

int NetworkView::ownerNumber() const { return app().hasNetwork() ? app().network().ownerOf(*this) : 0; }

bool NetworkView::isMine() const {
    if (!app().hasNetwork()) return false;
    int local = app().network().localNumber();
    return local != 0 && ownerNumber() == local;
}

void NetworkView::requestOwnership() {
    if (app().hasNetwork()) app().network().requestOwnership(*this);
}

void NetworkView::rpc(const std::string& method, RpcTarget target, const NetArgs& args) {
    if (!app().hasNetwork()) {
        log().error("Call " + method + " not sent: no network");
        return;
    }
    app().network().sendRpc(*this, method, target, args);
}

void NetworkView::onRpc(std::string method, Handler handler) { handlers_.emplace_back(std::move(method), std::move(handler)); }

bool NetworkView::deliverRpc(const std::string& method, const NetArgs& args, const RpcInfo& info) {
    bool found = false;
    // Copied: a handler may register another.
    auto handlers = handlers_;
    for (auto& [name, h] : handlers) {
        if (name != method) continue;
        found = true;
        h(args, info);
    }
    return found;
}

void NetworkView::runObservers(NetStream& stream) {
    for (auto& o : observers_) o(stream);
}

void NetworkView::notifyOwner(int previous, int now) {
    if (onOwnerChanged) onOwnerChanged(previous, now);
}

}  // namespace tiltaro
