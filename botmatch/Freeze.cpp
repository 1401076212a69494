/*
 * Plays the assigned sound whenever its component is enabled.
 */
#include "botmatch/Freeze.h"

#include "platform/audio/AudioSource.h"

namespace tiltaro::botmatch {

void Freeze::onEnable() {
    if (freeze) freeze->play();
}

}  // namespace tiltaro::botmatch
