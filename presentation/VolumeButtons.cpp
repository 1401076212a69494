/*
 * Keeps the global audio pause, the stored "volume" and the two buttons in step. Each Tap changes
 * all three and switches off its own object last; restoreMute picks the visible button from the
 * stored choice.
 */
#include "presentation/VolumeButtons.h"

#include "platform/audio/AudioDevice.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "presentation/SoundLevels.h"

namespace tiltaro::presentation {

namespace {
void pauseAudio(AppContext& app, bool paused) {
    // Without audio the choice is still stored and the buttons still swap.
    if (app.hasAudio()) app.audio().setPaused(paused);
}
}  // namespace

void VolumeUp::Tap() {
    pauseAudio(app(), true);
    setActive(VolumeDownButton, true);
    app().prefs().setInt("volume", 0);
    setActive(&gameObject(), false);
}

void restoreMute(AppContext& app, GameObject* upButton, GameObject* downButton) {
    restoreSoundLevels(app);
    IPreferences& prefs = app.prefs();
    if (!prefs.hasKey("volume")) {
        prefs.setInt("volume", 1);
        setActive(upButton, true);
        setActive(downButton, false);
        return;
    }
    // A stored 0 makes this false: the down button shows and the audio is paused.
    const bool on = prefs.getInt("volume") == 1;
    setActive(upButton, on);
    setActive(downButton, !on);
    pauseAudio(app, !on);
}

void VolumeDown::start() { restoreMute(app(), VolumeUpButton, &gameObject()); }

void VolumeDown::Tap() {
    pauseAudio(app(), false);
    setActive(VolumeUpButton, true);
    app().prefs().setInt("volume", 1);
    setActive(&gameObject(), false);
}

}  // namespace tiltaro::presentation
