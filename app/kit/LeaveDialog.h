// Leaving a match: the quit button at the bottom right and the confirmation panel that covers the
// whole screen, so nothing under it takes the tap.
#pragma once

#include <functional>

namespace tiltaro {
class AppContext;
class AudioSource;
class GameObject;
}  // namespace tiltaro

namespace tiltaro::app::kit {

struct LeaveDialogDef {
    GameObject* canvas = nullptr;
    AudioSource* click = nullptr;
    std::function<void()> onQuit;   // the quit button: show the panel
    std::function<void()> onStay;   // "STAY"
    std::function<void()> onLeave;  // "LEAVE"
};

// The quit button and the panel (hidden, returned); the panel draws over every other match UI.
GameObject& buildLeaveDialog(AppContext& app, const LeaveDialogDef& def);

// The dialog every match scene has: its buttons drive a presentation::SureQuit of its own.
void buildMatchLeaveDialog(AppContext& app, GameObject* canvas, AudioSource* click);

}  // namespace tiltaro::app::kit
