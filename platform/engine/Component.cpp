/*
 * Links a component to its object and, through it, to the app context, which runs the enable
 * hooks, delayed calls and tasks. Everything that goes through app() needs object_, which
 * GameObject::attach sets, so none of it works inside a constructor; defineOperation touches only
 * the component's own list and does.
 */
#include "platform/engine/Component.h"

#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"

namespace tiltaro {

Transform& Component::transform() const { return object_->transform(); }
AppContext& Component::app() const { return object_->app(); }
float Component::deltaTime() const { return app().time().deltaTime; }
Random& Component::random() const { return app().random(); }
Log& Component::log() const { return app().log(); }

// Setting the current value again returns early, with no hook and no version change. The flag is
// written before the context is called, so code run from there already sees the new state.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ++app().hierarchyVersion_;
    if (enabled)
        app().enableComponent(*this);
    else
        app().disableComponent(*this);
}

void Component::defineOperation(std::string name, std::function<void()> operation) {
    // Redefining a name replaces its entry, so a derived class can override an operation its base
    // registered.
    for (auto& [n, op] : operations_) {
        if (n == name) {
            op = std::move(operation);
            return;
        }
    }
    operations_.emplace_back(std::move(name), std::move(operation));
}

bool Component::hasOperation(std::string_view operation) const {
    for (const auto& [n, op] : operations_)
        if (n == operation) return true;
    return false;
}

bool Component::callOperation(std::string_view operation) {
    for (auto& [n, op] : operations_) {
        if (n == operation) {
            op();
            return true;
        }
    }
    log().error("Unknown operation \"" + std::string(operation) + "\" on object \"" +
                object_->name() + "\"");
    return false;
}

// The name is copied because the view may not outlive the delay.
void Component::invoke(std::string_view operation, float delaySeconds) {
    app().scheduleCall(*this, std::string(operation), delaySeconds);
}

void Component::startTask(Task task) { app().startTask(*this, std::move(task)); }
void Component::stopAllTasks() { app().stopTasks(*this); }

}  // namespace tiltaro
