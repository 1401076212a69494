/*
 * Keeps the object tree, the cached active flags and the component look-ups consistent. Activation
 * and re-parenting follow one order: remember the old state, change the links or flag, refresh the
 * subtree's flags, raise the hierarchy version, then let propagateActive notify components. Hooks
 * can therefore rely on finished flags.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/AppContext.h"

namespace tiltaro {

GameObject::GameObject(AppContext& app, std::string name, std::string tag)
    : app_(app), name_(std::move(name)), tag_(std::move(tag)), transform_(*this) {}

GameObject::~GameObject() = default;

// The parent's flag must already be right, so each object is computed before its children. An
// object with active_ true under an inactive parent gets false.
void GameObject::refreshHierarchyActive() {
    hierarchyActive_ = active_ && (!parent_ || parent_->hierarchyActive_);
    for (GameObject* child : children_) child->refreshHierarchyActive();
}

void GameObject::structureChanged() { ++app_.hierarchyVersion_; }

// Keeps one entry per type and overwrites it in place, which also replaces a hit whose component
// was destroyed. A null component records a miss.
void GameObject::remember(const std::type_info* type, Component* component, void* found) const {
    for (Lookup& l : lookups_)
        if (l.type == type) {
            l.component = component;
            l.found = found;
            return;
        }
    lookups_.push_back({type, component, found});
}

void GameObject::setActive(bool active) {
    if (active_ == active || destroyed_) return;
    bool was = activeInHierarchy();
    active_ = active;
    // The whole subtree's flags are right before any hook runs, as if computed on demand.
    refreshHierarchyActive();
    structureChanged();
    propagateActive(was);
}

// Acts only where the effective state changed: switching on a child of an inactive parent leaves
// it false before and after, so nothing runs.
void GameObject::propagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (wasActive == now) return;
    // Own components first, then children, as a parent enters or leaves before its children.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Indexing copes with a hook that adds a component and reallocates the vector; the
        // reference is to the component itself, which does not move.
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        if (now) {
            app_.wake(c);
            app_.enableComponent(c);
        } else {
            app_.disableComponent(c);
        }
    }
    if (!now) app_.stopTasksOf(*this);
    // Iterates over a copy because a hook may re-parent a child and change children_. Children
    // switched off themselves are skipped, since their effective state stays false.
    auto kids = children_;
    for (GameObject* child : kids)
        if (child->active_) child->propagateActive(wasActive);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // Read while the old parent still applies, so the same pose can be restored under the new one
    // before any hook runs.
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    bool was = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    refreshHierarchyActive();
    structureChanged();
    if (keepWorld) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
    }
    propagateActive(was);
}

// Direct children win over deeper matches; only then is each child's subtree searched in order.
GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    for (GameObject* c : children_)
        if (GameObject* g = c->findChild(name)) return g;
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // Both pointers must be set before registerComponent, because the component reaches its
    // context through object_. Pointing at the flag lets it see later changes without being told.
    c->object_ = this;
    c->objectActive_ = &hierarchyActive_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // A remembered "none" may now be this one; a remembered hit stays the first of its type.
    std::erase_if(lookups_, [](const Lookup& l) { return l.component == nullptr; });
    structureChanged();
    app_.registerComponent(ref);
}

}  // namespace tiltaro
