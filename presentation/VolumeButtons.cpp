#include "presentation/VolumeButtons.h"

#include "platform/audio/AudioDevice.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::presentation {

namespace {
void show(GameObject* button, bool shown) {
    if (button) button->setActive(shown);
}
void pauseAudio(AppContext& app, bool paused) {
    if (app.hasAudio()) app.audio().setPaused(paused);
}
}  // namespace

void VolumeUp::Tap() {
    pauseAudio(app(), true);
    show(VolumeDownButton, true);
    app().prefs().setInt("volume", 0);
    show(&gameObject(), false);
}

void VolumeDown::start() {
    IPreferences& prefs = app().prefs();
    if (!prefs.hasKey("volume")) {
        prefs.setInt("volume", 1);
        show(VolumeUpButton, true);
        show(&gameObject(), false);
        return;
    }
    const bool on = prefs.getInt("volume") == 1;
    show(VolumeUpButton, on);
    show(&gameObject(), !on);
    pauseAudio(app(), !on);
}

void VolumeDown::Tap() {
    pauseAudio(app(), false);
    show(VolumeUpButton, true);
    app().prefs().setInt("volume", 1);
    show(&gameObject(), false);
}

}  // namespace tiltaro::presentation
