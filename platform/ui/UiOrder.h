// Hierarchy order of the objects of one app context: roots in creation order, each object before
// its children, siblings by UiRect::order and then creation order. UI items draw in this order and
// taps go to the last (topmost) object hit. Reached as app.service<UiOrder>().
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tiltaro {

class AppContext;
class GameObject;

class UiOrder {
public:
    // Position of the object in hierarchy order; -1 for an object the context does not hold.
    // Cached between queries (see refresh); `fresh` rebuilds first.
    int indexOf(AppContext& app, const GameObject& object, bool fresh = false);
    // Every live object in hierarchy order (inactive ones included), rebuilt for this call.
    const std::vector<GameObject*>& objects(AppContext& app);
    // Forces a rebuild at the next query (after moving objects around within one frame).
    void invalidate() { valid_ = false; }

private:
    struct Entry {
        int index;
        const GameObject* parent;
        int order;
    };
    void refresh(AppContext& app, const GameObject* probe);
    bool chainMatches(const GameObject& object) const;
    void rebuild(AppContext& app);

    bool valid_ = false;
    uint64_t frame_ = 0;
    size_t objectCount_ = 0;
    std::vector<GameObject*> order_;
    std::unordered_map<const GameObject*, Entry> entries_;
};

}  // namespace tiltaro
