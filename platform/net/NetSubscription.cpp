/*
 * Ties one entry of a shared callbacks list to a handle that can be moved but not copied. The list
 * is held weakly, so it may be destroyed before the handle.
 */
#include <algorithm>

#include "platform/net/Network.h"

namespace tiltaro {

NetSubscription::NetSubscription(std::weak_ptr<std::vector<INetworkCallbacks*>> list,
                                 INetworkCallbacks* target)
    : list_(std::move(list)), target_(target) {}

NetSubscription::NetSubscription(NetSubscription&& o) noexcept
    : list_(std::move(o.list_)), target_(o.target_) {
    o.target_ = nullptr;
}

NetSubscription& NetSubscription::operator=(NetSubscription&& o) noexcept {
    if (this != &o) {
        // Without this the old target would stay listed with no handle left to clear it.
        reset();
        list_ = std::move(o.list_);
        target_ = o.target_;
        o.target_ = nullptr;
    }
    return *this;
}

void NetSubscription::reset() {
    if (auto list = list_.lock(); list && target_) {
        auto it = std::find(list->begin(), list->end(), target_);
        if (it != list->end())
            *it = nullptr;  // cleared, not erased: a dispatch may be walking the list
    }
    // Makes a repeated reset, such as the destructor's, do nothing.
    list_.reset();
    target_ = nullptr;
}

}  // namespace tiltaro
