// Base of every behaviour attached to a scene object. Override only the hooks you use.
//
// Lifecycle, per object: awake once (all components of a freshly built scene are awoken after the
// builder has wired their fields), onEnable whenever it becomes active and enabled, start once
// before its first update, update each frame, fixedUpdate each physics step, onDisable, onDestroy.
// Contact hooks run after the physics step, so they may move, enable or disable bodies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Task.h"

namespace tiltaro {

class AppContext;
class GameObject;
class Transform;
class Collider2D;
class Random;
class Log;
struct Collision2D;

// The per-frame hooks; the frame loop calls only those a component's class overrides.
enum FrameHook : uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kEveryFrameHook = 7
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    AppContext& app() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const {
        return enabled_ && !destroyed_ && objectActive_ && *objectActive_;
    }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void onTriggerStay2D(Collider2D& /*other*/) {}
    virtual void onCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}

    // Runs the named operation after delaySeconds of game time. Never cancelled; dropped only when
    // the object is destroyed. An unknown name is logged as an error when the call comes due.
    void invoke(std::string_view operation, float delaySeconds);
    // Runs the named operation now; false (and a logged error) when the class has no such name.
    bool callOperation(std::string_view operation);
    bool hasOperation(std::string_view operation) const;

    // Starts a stepwise task; it runs at once up to its first wait.
    void startTask(Task task);
    void stopAllTasks();

    // Shortcuts into the app context.
    float deltaTime() const;
    Random& random() const;
    Log& log() const;

protected:
    // Registers an operation that delayed calls and computed names resolve to.
    void defineOperation(std::string name, std::function<void()> operation);

private:
    friend class GameObject;
    friend class AppContext;

    GameObject* object_ = nullptr;
    const bool* objectActive_ = nullptr;  // the object's cached "active in hierarchy"
    uint8_t frameHooks_ = kEveryFrameHook;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
    bool destroyed_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> operations_;
};

}  // namespace tiltaro
