// One running game client ("one phone"): its scenes and objects, frame loop, clocks, random
// source, log, shared instances and per-context values, and the platform services it talks to.
// Two contexts can run side by side in one process; nothing in the engine is process-global.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeSlot.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"

namespace tiltaro {

class IPhysicsWorld;
class IAudioDevice;
class IPreferences;
class ICredentialStore;
class IHttpClient;
class IAdsPlatform;
class IDevice;
class INetwork;
class Camera;
class Renderable;

using SceneBuilder = std::function<void(AppContext&)>;

class AppContext {
public:
    AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;
    ~AppContext();

    // --- services; the host installs them before the first frame ---
    // Any interface can be installed or lent through registry(); the named ones below are the
    // platform services every scene uses.
    ServiceRegistry& registry() { return registry_; }
    const ServiceRegistry& registry() const { return registry_; }

    void setPhysics(std::unique_ptr<IPhysicsWorld> p);
    void setAudio(std::unique_ptr<IAudioDevice> a);
    void setPreferences(std::unique_ptr<IPreferences> p);
    void setCredentials(std::unique_ptr<ICredentialStore> c);
    void setHttp(std::unique_ptr<IHttpClient> h);
    void setAds(std::unique_ptr<IAdsPlatform> a);
    void setDevice(std::unique_ptr<IDevice> d);
    void setNetwork(std::unique_ptr<INetwork> n);

    IPhysicsWorld& physics() { return *registry_.find<IPhysicsWorld>(); }
    IAudioDevice& audio() { return *registry_.find<IAudioDevice>(); }
    IPreferences& prefs() { return *registry_.find<IPreferences>(); }
    ICredentialStore& credentials() { return *registry_.find<ICredentialStore>(); }
    IHttpClient& http() { return *registry_.find<IHttpClient>(); }
    IAdsPlatform& ads() { return *registry_.find<IAdsPlatform>(); }
    IDevice& device() { return *registry_.find<IDevice>(); }
    INetwork& network() { return *registry_.find<INetwork>(); }
    bool hasPhysics() const { return registry_.has<IPhysicsWorld>(); }
    bool hasAudio() const { return registry_.has<IAudioDevice>(); }
    bool hasDevice() const { return registry_.has<IDevice>(); }
    bool hasAds() const { return registry_.has<IAdsPlatform>(); }
    bool hasNetwork() const { return registry_.has<INetwork>(); }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Input& input() { return input_; }

    // Resource folder of images, sounds and fonts (for back ends that load files).
    std::string resourceDir;

    // --- per-context values (tuning values, caches): created on first use ---
    template <class T>
    T& service() {
        std::shared_ptr<void>& slot = slotOf(services_, typeSlot<T>());
        if (!slot)
            slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

    // --- shared "Instance" references of component classes ---
    template <class T>
    T* instance() const {
        const std::size_t i = typeSlot<T>();
        return i < instances_.size() ? static_cast<T*>(instances_[i]) : nullptr;
    }
    template <class T>
    void setInstance(T* component) {
        slotOf(instances_, typeSlot<T>()) = component;
    }

    // --- scenes ---
    void registerScene(int buildIndex, std::string name, SceneBuilder builder);
    // Loads at the end of the current frame (or at once when called between frames).
    void loadScene(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    bool hasScene(int buildIndex) const { return scenes_.count(buildIndex) > 0; }

    // --- objects ---
    GameObject& createObject(std::string name, std::string tag = "Untagged",
                             GameObject* parent = nullptr);
    // Destroys at the end of the frame, children included.
    void destroy(GameObject& object);
    void dontDestroyOnLoad(GameObject& object);
    // First active object with the tag / name, or nullptr.
    GameObject* findWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }

    // Changes whenever a component is added, enabled, disabled or destroyed, or an object is
    // activated, deactivated or re-parented: caches of such look-ups compare it.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    Camera* mainCamera() const { return mainCamera_; }
    void setMainCamera(Camera* camera) { mainCamera_ = camera; }

    // --- frame loop ---
    // One frame of frameSeconds real time: fixed physics steps, updates, delayed calls, tasks,
    // destruction and scene loads.
    void tick(float frameSeconds);
    void buildDrawList(DrawList& list);
    void notifyPause(bool paused);
    void notifyFocus(bool focused);
    // Wakes components added since the last frame (the frame loop does this on its own).
    void flushPending();

    // --- used by Component ---
    void scheduleCall(Component& c, std::string operation, float delay);
    void startTask(Component& c, Task task);
    void stopTasks(const Component& c);
    void stopTasksOf(const GameObject& object);

private:
    friend class GameObject;
    friend class Component;

    struct DelayedCall {
        double due;
        uint64_t seq;
        Component* component;
        std::weak_ptr<void> life;
        std::string operation;
        bool operator>(const DelayedCall& o) const {
            return due != o.due ? due > o.due : seq > o.seq;
        }
    };
    struct RunningTask {
        Component* component;
        std::weak_ptr<void> life;
        Task task;
        double resumeAt = 0.0;
        uint64_t startedFrame = 0;
        uint64_t startedStep = 0;
    };

    void registerComponent(Component& c);
    void wake(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyNow(GameObject& object);
    void processDestroyQueue();
    void performSceneLoad(int index);
    void runDelayedCalls();
    void resumeTasks(bool physicsStep);
    void placeTask(RunningTask& rt);
    template <class F>
    void forEachLiveComponent(uint8_t hook, F&& f);
    template <class F>
    void dispatchNotice(F&& f);
    template <class V>
    static typename V::value_type& slotOf(V& table, std::size_t i) {
        if (i >= table.size()) table.resize(i + 1);
        return table[i];
    }

    Time time_;
    Random random_;
    Log log_;
    Input input_;
    ServiceRegistry registry_;

    // Indexed by typeSlot<T>(); a type this context never used has no entry or an empty one.
    std::vector<std::shared_ptr<void>> services_;
    std::vector<void*> instances_;

    std::map<int, std::pair<std::string, SceneBuilder>> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool inFrame_ = false;
    bool building_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // every live component, in creation order
    std::vector<Component*> pendingWake_;
    // Indices into components_ as of liveVersion_: every live one, then those with each frame hook.
    std::array<std::vector<size_t>, 4> liveComponents_;
    std::vector<size_t> passIndices_;
    uint64_t liveVersion_ = ~uint64_t{0};
    uint64_t startsDoneAt_ = ~uint64_t{0};
    std::vector<GameObject*> destroyQueue_;
    bool componentsDirty_ = false;
    uint64_t hierarchyVersion_ = 0;
    Camera* mainCamera_ = nullptr;

    std::priority_queue<DelayedCall, std::vector<DelayedCall>, std::greater<DelayedCall>> calls_;
    uint64_t callSeq_ = 0;
    std::vector<RunningTask> tasks_;
    std::vector<RunningTask> newTasks_;
    uint64_t physicsSteps_ = 0;
    double accumulator_ = 0.0;
};

}  // namespace tiltaro
