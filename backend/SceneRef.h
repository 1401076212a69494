// A reference to an object or component of a scene, held by a behaviour that may outlive it (the
// menu controller survives its scene). It reads as null once its object is destroyed, so a late
// web reply never touches a screen that is gone.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/GameObject.h"

namespace tiltaro::backend {

template <class T>
class SceneRef {
public:
    SceneRef() = default;
    SceneRef(T* target) : target_(target) {  // NOLINT: wired like a plain pointer
        if (target) life_ = objectOf(*target).lifeToken();
    }

    T* get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    static GameObject& objectOf(T& t) {
        if constexpr (std::is_base_of_v<GameObject, T>)
            return t;
        else
            return t.gameObject();
    }

    T* target_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace tiltaro::backend
