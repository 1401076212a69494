/*
 * Owns the game's objects and drives them frame by frame. tick() polls the services, wakes and
 * starts new components, runs fixed steps, updates, delayed calls, tasks and late updates, and
 * then carries out the destructions and the scene load that were put off. While inFrame_ is set,
 * destroy() and loadScene() only queue their work, because hooks run in loops over the same lists
 * that this work would change. hierarchyVersion_ tells the component walks when their remembered
 * lists are out of date. Raw pointers kept across hooks are checked against a life token or
 * against objects_ before use.
 */
#include "platform/engine/AppContext.h"

#include <algorithm>
#include <bit>

#include "platform/ads/AdsPlatform.h"
#include "platform/audio/AudioDevice.h"
#include "platform/device/Device.h"
#include "platform/http/HttpClient.h"
#include "platform/net/Network.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderable.h"
#include "platform/storage/Preferences.h"

namespace tiltaro {

namespace {
// Destroy hooks may destroy other root objects at once, so loops over a snapshot of roots check
// each one is still alive.
using LiveObjects = std::vector<std::pair<GameObject*, std::weak_ptr<void>>>;
// The token expires when destroyNow() resets the object's life_; after that the paired pointer
// must not be followed.
LiveObjects withLives(const std::vector<GameObject*>& objects) {
    LiveObjects out;
    out.reserve(objects.size());
    for (GameObject* o : objects) out.emplace_back(o, o->lifeToken());
    return out;
}
}  // namespace

AppContext::AppContext() = default;

AppContext::~AppContext() {
    // Tear objects down while the services they talk to still exist.
    for (auto& [o, life] : withLives(rootObjects()))
        if (!life.expired()) destroyNow(*o);
    // Suspended tasks are dropped here, before any member of the context is destroyed.
    tasks_.clear();
    newTasks_.clear();
}

void AppContext::setPhysics(std::unique_ptr<IPhysicsWorld> p) { registry_.install(std::move(p)); }
void AppContext::setAudio(std::unique_ptr<IAudioDevice> a) { registry_.install(std::move(a)); }
void AppContext::setPreferences(std::unique_ptr<IPreferences> p) {
    registry_.install(std::move(p));
}
void AppContext::setCredentials(std::unique_ptr<ICredentialStore> c) {
    registry_.install(std::move(c));
}
void AppContext::setHttp(std::unique_ptr<IHttpClient> h) { registry_.install(std::move(h)); }
void AppContext::setAds(std::unique_ptr<IAdsPlatform> a) { registry_.install(std::move(a)); }
void AppContext::setDevice(std::unique_ptr<IDevice> d) { registry_.install(std::move(d)); }
void AppContext::setNetwork(std::unique_ptr<INetwork> n) { registry_.install(std::move(n)); }

// ---------------------------------------------------------------- scenes

void AppContext::registerScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_[buildIndex] = {std::move(name), std::move(builder)};
}

std::string AppContext::activeSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? std::string() : it->second.first;
}

// Within a frame only the index is kept, so of several requests the last one wins. An unknown
// index leaves the current scene running.
void AppContext::loadScene(int buildIndex) {
    if (!scenes_.count(buildIndex)) {
        log_.error("No scene with build index " + std::to_string(buildIndex));
        return;
    }
    if (inFrame_)
        pendingScene_ = buildIndex;
    else
        performSceneLoad(buildIndex);
}

void AppContext::performSceneLoad(int index) {
    // Cleared first, so that a request made by a hook during this load is kept and not wiped out.
    pendingScene_ = -1;
    for (auto& [o, life] : withLives(rootObjects()))
        if (!life.expired() && !o->survivesLoad_) destroyNow(*o);
    // The queue may still name objects just freed. They must go before the builder runs: a new
    // object could get the same address, and processDestroyQueue(), which compares addresses,
    // would destroy it by mistake. Queued survivors stay.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [&](GameObject* g) {
                                           return std::none_of(
                                               objects_.begin(), objects_.end(),
                                               [&](const auto& p) { return p.get() == g; });
                                       }),
                        destroyQueue_.end());
    activeScene_ = index;
    // While this is set flushPending() returns at once, so no component wakes before the whole
    // scene has been built.
    building_ = true;
    scenes_[index].second(*this);
    building_ = false;
    flushPending();
}

// ---------------------------------------------------------------- objects

GameObject& AppContext::createObject(std::string name, std::string tag, GameObject* parent) {
    // Objects are held by unique_ptr, so the returned reference stays good when the vector grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), std::move(tag)));
    GameObject& o = *objects_.back();
    if (parent) o.setParent(parent);
    return o;
}

// The queued flag makes repeated calls harmless and hides the object from the find functions at
// once, even though its hooks and removal may wait until the end of the frame.
void AppContext::destroy(GameObject& object) {
    if (object.destroyQueued_ || object.destroyed_) return;
    object.destroyQueued_ = true;
    if (inFrame_)
        destroyQueue_.push_back(&object);
    else
        destroyNow(object);
}

// The mark goes on the root, because a scene load tests only roots and destroys children along
// with them. The whole tree therefore survives, not just this object.
void AppContext::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->survivesLoad_ = true;
}

// Returns the earliest created match, as objects_ is kept in creation order. Inactive objects and
// those waiting for destruction are passed over.
GameObject* AppContext::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && !o->destroyQueued_ && o->tag_ == tag && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

GameObject* AppContext::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && !o->destroyQueued_ && o->name_ == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

std::vector<GameObject*> AppContext::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyed_ && !o->destroyQueued_ && o->tag_ == tag && o->activeInHierarchy())
            out.push_back(o.get());
    return out;
}

std::vector<GameObject*> AppContext::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) out.push_back(o.get());
    return out;
}

// Takes an object apart at once: children first, then its components from last to first, each
// disabled before onDestroy(). It erases from components_ and objects_, which would shift the
// indices of a running walk, so hooks inside a frame must go through destroy().
void AppContext::destroyNow(GameObject& object) {
    if (object.destroyed_) return;
    // A copy, because each child removes itself from children_ as it is destroyed.
    auto kids = object.children_;
    for (GameObject* child : kids) destroyNow(*child);
    for (auto it = object.components_.rbegin(); it != object.components_.rend(); ++it) {
        Component& c = **it;
        if (c.destroyed_) continue;
        disableComponent(c);
        // A component that was never awake gets no onDestroy(), so awake() and onDestroy() stay
        // paired.
        if (c.awoken_) c.onDestroy();
        c.destroyed_ = true;
        // Instance slots and the main camera are cleared here, before the component is freed, so
        // that neither keeps a dangling pointer.
        for (void*& instance : instances_)
            if (instance == &c) instance = nullptr;
        if (mainCamera_ && static_cast<Component*>(mainCamera_) == &c) mainCamera_ = nullptr;
    }
    object.destroyed_ = true;
    ++hierarchyVersion_;
    object.life_.reset();
    std::erase_if(components_, [&](Component* c) { return c->object_ == &object; });
    std::erase_if(pendingWake_, [&](Component* c) { return c->object_ == &object; });
    if (object.parent_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == &object) {
            objects_.erase(it);
            break;
        }
    }
}

void AppContext::processDestroyQueue() {
    // Destroy hooks may queue more objects, so this repeats until nothing is left. An object may
    // also have gone already with its parent; its address is then no longer in objects_ and it is
    // skipped.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : queue) {
            bool live = std::any_of(objects_.begin(), objects_.end(),
                                    [&](const auto& p) { return p.get() == o; });
            if (live) destroyNow(*o);
        }
    }
}

// ---------------------------------------------------------------- components

void AppContext::registerComponent(Component& c) {
    // Only queued here; awake() follows in flushPending(), when the code that is adding the
    // component has had a chance to set it up.
    components_.push_back(&c);
    pendingWake_.push_back(&c);
}

void AppContext::wake(Component& c) {
    if (c.awoken_ || c.destroyed_) return;
    // Set before the hook runs, so a nested call cannot wake the component twice. The version
    // changes too, since the component may now belong in the live lists.
    c.awoken_ = true;
    ++hierarchyVersion_;
    c.awake();
}

void AppContext::enableComponent(Component& c) {
    // enableNotified_ pairs the hooks: onEnable() is not repeated without an onDisable() between,
    // and disableComponent() does nothing unless onEnable() was called.
    if (c.enableNotified_ || !c.awoken_ || !c.enabled_ || c.destroyed_) return;
    if (!c.object_->activeInHierarchy()) return;
    c.enableNotified_ = true;
    c.onEnable();
}

void AppContext::disableComponent(Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.onDisable();
}

void AppContext::flushPending() {
    if (building_) return;
    // A hook may destroy objects (its own, too); that waits, so `pending` never holds freed ones.
    const bool wasInFrame = inFrame_;
    inFrame_ = true;
    // Hooks may add components, which land in the emptied pendingWake_ and get a round of their
    // own.
    while (!pendingWake_.empty()) {
        auto pending = std::move(pendingWake_);
        pendingWake_.clear();
        // Awake every new component first, then enable them, so that enable hooks can rely on
        // their neighbours being awake.
        for (Component* c : pending)
            if (!c->destroyed_ && c->object_->activeInHierarchy()) wake(*c);
        for (Component* c : pending)
            if (!c->destroyed_ && c->object_->activeInHierarchy()) enableComponent(*c);
    }
    inFrame_ = wasInFrame;
    // Only the outermost call, outside a frame, carries out what the hooks put off; inside a
    // frame, tick() does so at its end.
    if (wasInFrame) return;
    processDestroyQueue();
    if (pendingScene_ >= 0) performSceneLoad(pendingScene_);
}

// Visits the components that are awake, active and enabled (and, for a frame hook, override it),
// in creation order, as a walk over every component would. Most components are inactive or have
// no such hook, so the walk goes over remembered lists; should a hook change what is live, the
// rest of the pass walks them all.
template <class F>
void AppContext::forEachLiveComponent(uint8_t hook, F&& f) {
    auto visits = [hook](const Component* c) {
        return !c->destroyed_ && c->awoken_ && c->isActiveAndEnabled() &&
               (hook == 0 || (c->frameHooks_ & hook));
    };
    if (liveVersion_ != hierarchyVersion_) {
        for (auto& list : liveComponents_) list.clear();
        for (size_t i = 0; i < components_.size(); ++i) {
            const Component* c = components_[i];
            if (c->destroyed_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
            liveComponents_[0].push_back(i);
            for (uint8_t h : {kFixedUpdateHook, kUpdateHook, kLateUpdateHook})
                if (c->frameHooks_ & h) liveComponents_[std::countr_zero(h) + 1].push_back(i);
        }
        liveVersion_ = hierarchyVersion_;
    }
    // Hooks only append components during a pass, so indices below `total` stay put.
    const size_t total = components_.size();
    const uint64_t version = hierarchyVersion_;
    // List 0 holds every live component, and each hook bit has its own list after it: a mask of 4
    // has two trailing zeros and so uses list 3.
    passIndices_ = liveComponents_[hook == 0 ? 0 : std::countr_zero(hook) + 1];
    for (size_t i : passIndices_) {
        if (visits(components_[i])) f(*components_[i]);
        if (hierarchyVersion_ == version) continue;
        // The remembered list is stale now, so the rest is tested one by one. Starting at i + 1
        // avoids a second visit, and stopping at total leaves components added during this pass
        // for a later one.
        for (size_t j = i + 1; j < total; ++j)
            if (visits(components_[j])) f(*components_[j]);
        break;
    }
}

// ---------------------------------------------------------------- delayed calls and tasks

void AppContext::scheduleCall(Component& c, std::string operation, float delay) {
    // Time here is scaled game time, so a time scale of zero holds calls back. A negative delay
    // counts as zero.
    calls_.push({time_.time + std::max(0.0f, delay), callSeq_++, &c, c.object_->lifeToken(),
                 std::move(operation)});
}

void AppContext::runDelayedCalls() {
    // Calls scheduled by the operations below get numbers from this limit upward and wait for the
    // next frame. Without it, an operation that reschedules itself with no delay would loop
    // forever.
    const uint64_t limit = callSeq_;
    while (!calls_.empty() && calls_.top().due <= time_.time + 1e-9 && calls_.top().seq < limit) {
        DelayedCall call = calls_.top();
        calls_.pop();
        // The token is tested first, because the component may be freed together with its object.
        if (call.life.expired() || call.component->destroyed_) continue;
        call.component->callOperation(call.operation);
    }
}

// Notes where the new wait begins. At time 10, a wait of 0.5 seconds gives resumeAt 10.5; the
// frame and step waits compare against the counts stored here.
void AppContext::placeTask(RunningTask& rt) {
    const Wait& w = rt.task.wait();
    rt.startedFrame = time_.frameCount;
    rt.startedStep = physicsSteps_;
    rt.resumeAt = time_.time + (w.kind == WaitKind::Seconds ? w.seconds : 0.0f);
}

void AppContext::startTask(Component& c, Task task) {
    if (!task.valid()) return;
    if (!c.object_->activeInHierarchy() || c.destroyed_) {
        log_.warning("Task not started: object \"" + c.object_->name() + "\" is inactive");
        return;
    }
    RunningTask rt{&c, c.object_->lifeToken(), std::move(task)};
    // The task runs up to its first wait inside this call, so one that never waits is finished and
    // is not stored.
    rt.task.resume();
    if (rt.task.done()) return;
    placeTask(rt);
    newTasks_.push_back(std::move(rt));
}

void AppContext::stopTasks(const Component& c) {
    // Entries are only marked, not erased, since a running task may call this while resumeTasks()
    // walks the list; they are removed at the end of that walk.
    for (auto& t : tasks_)
        if (t.component == &c) t.component = nullptr;
    for (auto& t : newTasks_)
        if (t.component == &c) t.component = nullptr;
}

// Tasks of destroyed objects stay listed until the next resume; their components are freed, so
// only the life token may be looked at.
void AppContext::stopTasksOf(const GameObject& object) {
    for (auto* list : {&tasks_, &newTasks_})
        for (auto& t : *list)
            if (t.component && !t.life.expired() && t.component->object_ == &object)
                t.component = nullptr;
}

void AppContext::resumeTasks(bool physicsStep) {
    for (auto& t : newTasks_) tasks_.push_back(std::move(t));
    newTasks_.clear();
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RunningTask& t = tasks_[i];
        if (!t.component || t.life.expired() || t.component->destroyed_) {
            t.component = nullptr;
            continue;
        }
        const Wait& w = t.task.wait();
        bool due = false;
        switch (w.kind) {
            case WaitKind::NextPhysicsStep:
                // The step count rises before this call, so a task that begins to wait in
                // fixedUpdate() at count 7 resumes after that same step, at count 8.
                due = physicsStep && physicsSteps_ > t.startedStep;
                break;
            case WaitKind::NextFrame:
                // A task started earlier in this frame has the same frame count and waits for the
                // next one.
                due = !physicsStep && time_.frameCount > t.startedFrame;
                break;
            case WaitKind::Seconds: due = !physicsStep && time_.time + 1e-9 >= t.resumeAt; break;
            case WaitKind::None: due = !physicsStep; break;
        }
        if (!due) continue;
        // Resuming may start tasks (they go to newTasks_), so tasks_ does not reallocate here.
        tasks_[i].task.resume();
        if (tasks_[i].task.done())
            tasks_[i].component = nullptr;
        else
            placeTask(tasks_[i]);
    }
    std::erase_if(tasks_, [](const RunningTask& t) { return t.component == nullptr; });
}

// ---------------------------------------------------------------- frame loop

void AppContext::tick(float frameSeconds) {
    inFrame_ = true;
    // A long stall is cut to maximumDeltaTime, which also bounds the number of fixed steps that
    // follow; a negative value becomes zero.
    float dt = std::clamp(frameSeconds, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;

    if (auto* http = registry_.find<IHttpClient>()) http->poll();
    if (auto* ads = registry_.find<IAdsPlatform>()) ads->poll();
    if (auto* device = registry_.find<IDevice>()) device->poll();
    // Network callbacks, calls and stream reads arrive here, between frames.
    if (auto* network = registry_.find<INetwork>()) network->poll();

    flushPending();
    // Only a component that became live can be waiting to start, and that changes the version.
    auto runStarts = [&] {
        if (startsDoneAt_ == hierarchyVersion_) return;
        const uint64_t version = hierarchyVersion_;
        forEachLiveComponent(0, [](Component& c) {
            if (!c.started_) {
                c.started_ = true;
                c.start();
            }
        });
        flushPending();
        // Stores the version from before the pass. If a start hook or the flush changed the
        // hierarchy, the numbers differ and the next runStarts() looks again.
        startsDoneAt_ = version;
    };
    runStarts();

    accumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    // Spends the saved time in whole steps and carries the rest over: with a step of 0.02, a frame
    // of 0.05 runs two steps and leaves 0.01. The small tolerance keeps rounding from losing a
    // step that is due.
    while (accumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        accumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // Hooks that read deltaTime see the step length during a fixed step; the frame's own value
        // is put back afterwards.
        time_.deltaTime = time_.fixedDeltaTime;
        forEachLiveComponent(kFixedUpdateHook, [](Component& c) { c.fixedUpdate(); });
        if (auto* physics = registry_.find<IPhysicsWorld>()) {
            physics->step(time_.fixedDeltaTime);
            ++physicsSteps_;
            physics->dispatchContacts();
        } else {
            ++physicsSteps_;
        }
        resumeTasks(true);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
        flushPending();
    }

    // Run again, because fixed steps may have brought in new components that must start before
    // their first update().
    runStarts();
    forEachLiveComponent(kUpdateHook, [](Component& c) {
        // A component woken by the last flush may not have started yet; it waits for the next
        // frame.
        if (c.started_) c.update();
    });
    flushPending();
    runDelayedCalls();
    flushPending();
    resumeTasks(false);
    flushPending();
    forEachLiveComponent(kLateUpdateHook, [](Component& c) {
        if (c.started_) c.lateUpdate();
    });
    // What the frame sent, and the owned objects' streams when due, leave now.
    if (auto* network = registry_.find<INetwork>()) network->flush();
    // Audio gets unscaled time, so it keeps advancing when the time scale is zero.
    if (auto* audio = registry_.find<IAudioDevice>()) audio->update(time_.unscaledDeltaTime);

    processDestroyQueue();
    // Still inside the frame, so whatever the new scene's hooks ask to destroy or load stays
    // queued for later.
    if (pendingScene_ >= 0) performSceneLoad(pendingScene_);
    inFrame_ = false;
}

void AppContext::buildDrawList(DrawList& list) {
    list.clear();
    if (mainCamera_ && mainCamera_->isActiveAndEnabled()) list.camera = mainCamera_->view();
    for (Component* c : components_) {
        if (!c->awoken_ || !c->isActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<Renderable*>(c)) r->collectDraw(list);
    }
    auto byOrder = [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; };
    // Stable sorting keeps items of equal order as they were collected, which follows the creation
    // order of their components.
    std::stable_sort(list.world.begin(), list.world.end(), byOrder);
    std::stable_sort(list.ui.begin(), list.ui.end(), byOrder);
}

// A notice handler may destroy objects or load a scene; both wait until every component has had
// the notice, so the dispatch never walks freed components.
template <class F>
void AppContext::dispatchNotice(F&& f) {
    // Saved and restored, because a notice may also be sent from within a frame; the queued work
    // is then left to tick().
    const bool wasInFrame = inFrame_;
    inFrame_ = true;
    forEachLiveComponent(0, f);
    inFrame_ = wasInFrame;
    if (wasInFrame) return;
    processDestroyQueue();
    if (pendingScene_ >= 0) performSceneLoad(pendingScene_);
}

void AppContext::notifyPause(bool paused) {
    dispatchNotice([&](Component& c) { c.onApplicationPause(paused); });
}

void AppContext::notifyFocus(bool focused) {
    dispatchNotice([&](Component& c) { c.onApplicationFocus(focused); });
}

}  // namespace tiltaro
