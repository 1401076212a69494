/*
 * Enabling the component calls play() on Sound; a null Sound is skipped.
 */
#include "presentation/PlaySoundOnEnabled.h"

#include "platform/audio/AudioSource.h"

namespace tiltaro::presentation {

void PlaySoundOnEnabled::onEnable() {
    if (Sound) Sound->play();
}

}  // namespace tiltaro::presentation
