// A finger's tap on a shown UI object found by name: press on its centre in one frame, lift in the
// next. False, and no frame run, when no such object is shown.
#pragma once

#include <string_view>

#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"

namespace tiltaro::testing {

inline bool tapShown(AppContext& app, std::string_view objectName, float frameSeconds) {
    GameObject* o = app.find(objectName);
    if (!o) return false;
    const Vec2 at = UiInput::toWindow(app, UiRect::on(*o).rect().center());
    app.input().beginFrame();
    app.input().pointerDown(at);
    app.tick(frameSeconds);
    app.input().beginFrame();
    app.input().pointerUp(at);
    app.tick(frameSeconds);
    return true;
}

}  // namespace tiltaro::testing
