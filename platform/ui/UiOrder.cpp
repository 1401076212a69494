#include "platform/ui/UiOrder.h"

#include <algorithm>

#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"

namespace tiltaro {

namespace {

int siblingOrder(const GameObject& object) {
    const UiRect* r = object.getComponent<UiRect>();
    return r ? r->order : 0;
}

void appendInOrder(const std::vector<GameObject*>& level, std::vector<GameObject*>& out) {
    std::vector<std::pair<int, GameObject*>> sorted;
    sorted.reserve(level.size());
    for (GameObject* o : level) sorted.emplace_back(siblingOrder(*o), o);
    auto byOrder = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), byOrder))
        std::stable_sort(sorted.begin(), sorted.end(), byOrder);
    for (const auto& [order, o] : sorted) {
        out.push_back(o);
        appendInOrder(o->children(), out);
    }
}

}  // namespace

// Cached queries rebuild once per frame, whenever objects were added or removed, and when the
// object's own chain of parents and orders differs from the cached one. Drawing rebuilds at the
// first UI item of each draw list and tap routing at each press, so both see every change.
void UiOrder::refresh(AppContext& app, const GameObject* probe) {
    bool stale = !valid_ || frame_ != app.time().frameCount || objectCount_ != app.objectCount() ||
                 (probe && !chainMatches(*probe));
    if (stale) rebuild(app);
}

bool UiOrder::chainMatches(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent()) {
        auto it = entries_.find(o);
        if (it == entries_.end() || it->second.parent != o->parent() ||
            it->second.order != siblingOrder(*o))
            return false;
    }
    return true;
}

void UiOrder::rebuild(AppContext& app) {
    order_.clear();
    entries_.clear();
    appendInOrder(app.rootObjects(), order_);
    for (size_t i = 0; i < order_.size(); ++i) {
        const GameObject* o = order_[i];
        entries_[o] = Entry{static_cast<int>(i), o->parent(), siblingOrder(*o)};
    }
    valid_ = true;
    frame_ = app.time().frameCount;
    objectCount_ = app.objectCount();
}

int UiOrder::indexOf(AppContext& app, const GameObject& object, bool fresh) {
    if (fresh)
        rebuild(app);
    else
        refresh(app, &object);
    auto it = entries_.find(&object);
    return it == entries_.end() ? -1 : it->second.index;
}

const std::vector<GameObject*>& UiOrder::objects(AppContext& app) {
    rebuild(app);
    return order_;
}

}  // namespace tiltaro
