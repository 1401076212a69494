/*
 * Each lateUpdate tests the strips afresh and switches the frame image only when the answer
 * differs; null strips count as hidden, and an empty list hides it.
 */
#include "tutorial/ReelWindowFrame.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::tutorial {

void ReelWindowFrame::lateUpdate() {
    Image* frame = def_.frame;
    if (!frame) return;
    const bool rolling = std::any_of(def_.strips.begin(), def_.strips.end(),
                                     [](const GameObject* s) { return s && s->activeSelf(); });
    if (frame->enabled() != rolling) frame->setEnabled(rolling);
}

}  // namespace tiltaro::tutorial
