// A scene object: name, tag, active flag, transform, children and components. Objects are created
// and destroyed through the app context; destruction takes effect at the end of the frame.
//
// Look-ups that run every frame are cached: whether the object is active in the hierarchy is kept
// up to date by setActive and setParent, and getComponent remembers its answer per type until a
// component is added or the remembered one is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace tiltaro {

class AppContext;

// Whether T (or a class between it and Component) overrides a frame hook: &T::update names
// Component's own member otherwise. A name that cannot be taken (private, overloaded) counts as
// overridden.
template <class T>
constexpr uint8_t frameHooksOf() {
    using Hook = void (Component::*)();
    uint8_t hooks = 0;
    if constexpr (requires { &T::fixedUpdate; }) {
        if (!std::is_same_v<decltype(&T::fixedUpdate), Hook>) hooks |= kFixedUpdateHook;
    } else {
        hooks |= kFixedUpdateHook;
    }
    if constexpr (requires { &T::update; }) {
        if (!std::is_same_v<decltype(&T::update), Hook>) hooks |= kUpdateHook;
    } else {
        hooks |= kUpdateHook;
    }
    if constexpr (requires { &T::lateUpdate; }) {
        if (!std::is_same_v<decltype(&T::lateUpdate), Hook>) hooks |= kLateUpdateHook;
    } else {
        hooks |= kLateUpdateHook;
    }
    return hooks;
}

class GameObject {
public:
    GameObject(AppContext& app, std::string name, std::string tag);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return hierarchyActive_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Re-parents the object; keepWorld keeps its world position and rotation.
    void setParent(GameObject* parent, bool keepWorld = false);
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* findChild(std::string_view name) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->frameHooks_ = frameHooksOf<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == type && (!l.component || !l.component->destroyed_))
                return static_cast<T*>(l.found);
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                remember(type, c.get(), t);
                return t;
            }
        remember(type, nullptr, nullptr);
        return nullptr;
    }

    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }

    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->getComponentInChildren<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    AppContext& app() const { return app_; }
    bool isDestroyed() const { return destroyed_; }
    // Expires when the object is destroyed; lets late callbacks (web replies) check it.
    std::weak_ptr<void> lifeToken() const { return life_; }

private:
    friend class AppContext;
    friend class Component;

    struct Lookup {
        const std::type_info* type;
        Component* component;  // null: "none of this type"
        void* found;           // the component as the type asked for
    };

    void attach(std::unique_ptr<Component> c);
    void propagateActive(bool wasActive);
    // Recomputes the cached hierarchy flag of this object and its descendants.
    void refreshHierarchyActive();
    void remember(const std::type_info* type, Component* component, void* found) const;
    void structureChanged();

    AppContext& app_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool hierarchyActive_ = true;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool survivesLoad_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// For references a scene may leave unwired.
inline void setActive(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace tiltaro
