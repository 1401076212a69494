/*
 * Works out the note's visibility afresh from the other parts' active flags on each late update,
 * so whoever hides or shows them need not report it.
 */
#include "app/kit/EndScreenLayout.h"

#include "platform/engine/GameObject.h"

namespace tiltaro::app::kit {

void EndScreenLayout::lateUpdate() {
    if (!rating_ || !note_) return;
    const bool guest = !rating_->activeSelf() && !(other_ && other_->activeSelf());
    if (note_->activeSelf() != guest) note_->setActive(guest);
}

}  // namespace tiltaro::app::kit
