/*
 * Resolves each press once into a hit object, a handling widget and a scroll list, and answers the
 * widgets' queries from that stored state. The press queries call sync first, which does its work
 * once per frame, so widgets may ask in any order. Stored raw pointers are paired with life tokens
 * and are handed out only while the token is alive.
 */
#include "platform/ui/UiInput.h"

#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiClip.h"
#include "platform/ui/UiOrder.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

namespace {

// A minimised window reports no size; the reference size keeps the mapping finite then.
Vec2 windowSize(AppContext& app) {
    if (app.hasDevice() && app.device().screenWidth() > 0 && app.device().screenHeight() > 0)
        return {float(app.device().screenWidth()), float(app.device().screenHeight())};
    return {kReferenceWidth, kReferenceHeight};
}

template <class T>
bool hasLive(const GameObject& o) {
    const T* c = o.getComponent<T>();
    return c && c->isActiveAndEnabled();
}

bool isHandler(const GameObject& o) {
    return hasLive<Button>(o) || hasLive<Dropdown>(o) || hasLive<InputField>(o);
}

// Wider than isHandler: an image, a text or a scroll list can stop a press without reacting to a
// tap, and so shields what lies beneath it.
bool catchesTaps(const GameObject& o) {
    if (isHandler(o) || hasLive<ScrollList>(o)) return true;
    for (const Image* img : o.getComponents<Image>())
        if (img->raycastTarget && img->isActiveAndEnabled()) return true;
    for (const Text* txt : o.getComponents<Text>())
        if (txt->raycastTarget && txt->isActiveAndEnabled()) return true;
    return false;
}

// Decides by the token alone and does not dereference the pointer, since the object may be gone.
GameObject* alive(GameObject* o, const std::weak_ptr<void>& life) {
    return o && !life.expired() ? o : nullptr;
}

}  // namespace

Vec2 UiInput::pointer(AppContext& app) {
    Vec2 size = windowSize(app);
    return windowToReference(app.input().pointerPosition(), int(size.x), int(size.y));
}

Vec2 UiInput::pointerDelta(AppContext& app) {
    Vec2 size = windowSize(app);
    // A movement has no origin, so only the scale applies: at scale 2, 48 window pixels are 24
    // reference pixels.
    return app.input().pointerDelta() / referenceScale(int(size.x), int(size.y));
}

Vec2 UiInput::toWindow(AppContext& app, Vec2 reference) {
    Vec2 size = windowSize(app);
    return referenceToWindow(reference, int(size.x), int(size.y));
}

void UiInput::sync(AppContext& app) {
    if (frame_ == app.time().frameCount) return;
    // Must be set before the dragTarget call below, which calls sync again; otherwise the two
    // would recurse without end.
    frame_ = app.time().frameCount;
    const Input& in = app.input();
    hitThisFrame_ = false;
    if (in.pointerPressedThisFrame()) {
        resolvePress(app);
    } else if (active_ && !in.pointerHeld() && !in.pointerReleasedThisFrame()) {
        // Not reached in the frame of the release, so UiTap::step can still match the press target
        // there and report a tap.
        active_ = false;
        dragging_ = false;
        hit_ = target_ = nullptr;
        drag_ = nullptr;
    }
    // Once set, dragging_ lasts until the press ends, even if the pointer comes back. With the
    // default threshold of 24, a move of (15, 20) has length 25 and starts a drag.
    if (active_ && !dragging_ && dragTarget(app) &&
        (pointer(app) - start_).length() > dragThreshold)
        dragging_ = true;
}

void UiInput::resolvePress(AppContext& app) {
    active_ = true;
    dragging_ = false;
    hitThisFrame_ = true;
    start_ = pointer(app);
    hit_ = target_ = nullptr;
    drag_ = nullptr;
    const auto& objects = app.service<UiOrder>().objects(app);
    // Walks from the last drawn object to the first, so the first match is the topmost one. The
    // list also holds inactive objects, hence the check below.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject& o = **it;
        if (o.isDestroyed() || !o.activeInHierarchy()) continue;
        const UiRect* r = o.getComponent<UiRect>();
        if (!r || !r->isActiveAndEnabled() || !catchesTaps(o)) continue;
        if (!r->rect().contains(start_)) continue;
        // List content scrolled out of view keeps its rectangle, so the press must also lie within
        // the clip.
        if (std::optional<Rect> clip = clipRectOf(o); clip && !clip->contains(start_)) continue;
        hit_ = &o;
        break;
    }
    // A miss leaves active_ set with no targets, so pressStart still has a position.
    if (!hit_) return;
    hitLife_ = hit_->lifeToken();
    // The handler and the list are searched for independently: a press on a button inside a list
    // finds both and can end as a tap or a scroll.
    for (GameObject* o = hit_; o; o = o->parent()) {
        if (!target_ && isHandler(*o)) {
            target_ = o;
            targetLife_ = o->lifeToken();
        }
        if (!drag_) {
            if (ScrollList* s = o->getComponent<ScrollList>(); s && s->isActiveAndEnabled()) {
                drag_ = s;
                dragLife_ = o->lifeToken();
            }
        }
    }
}

GameObject* UiInput::pressHit(AppContext& app) {
    sync(app);
    // Valid only in the frame of the press, whereas pressTarget answers for as long as the press
    // is tracked.
    return hitThisFrame_ ? alive(hit_, hitLife_) : nullptr;
}

GameObject* UiInput::pressTarget(AppContext& app) {
    sync(app);
    return active_ ? alive(target_, targetLife_) : nullptr;
}

ScrollList* UiInput::dragTarget(AppContext& app) {
    sync(app);
    return active_ && drag_ && !dragLife_.expired() ? drag_ : nullptr;
}

bool UiInput::dragging(AppContext& app) {
    sync(app);
    return active_ && dragging_;
}

Vec2 UiInput::pressStart(AppContext& app) {
    sync(app);
    return start_;
}

// An empty token counts as expired, so this gives null before any field was focused and after
// focus is cleared.
InputField* UiInput::focusedField() const { return focusedLife_.expired() ? nullptr : focused_; }

void UiInput::setFocusedField(InputField* field) {
    focused_ = field;
    focusedLife_ = field ? field->gameObject().lifeToken() : std::weak_ptr<void>();
}

}  // namespace tiltaro
