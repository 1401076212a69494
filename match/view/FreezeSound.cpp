/*
 * Plays the configured sound on each enable, if one is set.
 */
#include "match/view/FreezeSound.h"

#include "platform/audio/AudioSource.h"

namespace tiltaro::match {

void FreezeSound::onEnable() {
    if (def_.sound) def_.sound->play();
}

}  // namespace tiltaro::match
