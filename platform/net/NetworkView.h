// The networked part of a scene object: an id that is the same on every device, an owner, calls
// by method name to the components on it, and the state streams its components observe.
//
// A scene object gets its id (1..999) from the scene builder before it wakes; an instantiated
// object gets its id from the network. Components register their call handlers by name (several
// per name are all called, in the order registered) and their stream observers (called in the
// order registered, writing on the owner's device and reading on the others).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/net/NetStream.h"
#include "platform/net/NetTypes.h"

namespace tiltaro {
class INetwork;
}

namespace tiltaro {

class NetworkView : public Component {
public:
    using Handler = std::function<void(const NetArgs&, const RpcInfo&)>;
    using Observer = std::function<void(NetStream&)>;

    void setSceneViewId(std::uint32_t id);
    std::uint32_t viewId() const { return viewId_; }
    bool isSceneObject() const { return !instantiation_; }
    const NetInstantiation* instantiation() const {
        return instantiation_ ? &*instantiation_ : nullptr;
    }

    // 0 when not in a room.
    int ownerNumber() const;
    bool isMine() const;
    // Asks the service to make the local player the owner; granted asynchronously (the owner
    // change arrives like any other message, and onOwnerChanged runs).
    void requestOwnership();

    void rpc(const std::string& method, RpcTarget target, const NetArgs& args = {});
    void onRpc(std::string method, Handler handler);
    void observe(Observer observer) { observers_.push_back(std::move(observer)); }
    std::function<void(int previousOwner, int newOwner)> onOwnerChanged;

    // ---- used by the network ----
    // False when no component handles the method.
    bool deliverRpc(const std::string& method, const NetArgs& args, const RpcInfo& info);
    bool hasObservers() const { return !observers_.empty(); }
    void runObservers(NetStream& stream);
    void assignInstantiation(const NetInstantiation& info);
    void notifyOwner(int previous, int now);

    void awake() override;
    void onDestroy() override;

private:
    std::uint32_t viewId_ = 0;
    std::optional<NetInstantiation> instantiation_;
    std::vector<std::pair<std::string, Handler>> handlers_;
    std::vector<Observer> observers_;
    INetwork* registeredWith_ = nullptr;

    void ensureRegistered();
};

}  // namespace tiltaro
