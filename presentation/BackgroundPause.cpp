/*
 * Recomputes the global audio pause at every pause or resume: coming back with "volume" stored as
 * 0 keeps it paused, an absent key does not.
 */
#include "presentation/BackgroundPause.h"

#include "platform/audio/AudioDevice.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::presentation {

void BackgroundPause::onApplicationPause(bool paused) {
    AppContext& a = app();
    if (!a.hasAudio()) return;
    // "volume" 0 is the player's own mute.
    a.audio().setPaused(paused || (a.prefs().hasKey("volume") && a.prefs().getInt("volume") == 0));
}

}  // namespace tiltaro::presentation
