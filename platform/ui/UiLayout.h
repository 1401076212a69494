// The placement rule of one UiRect inside its parent's rectangle, shared by UiRect::rect() and by
// drawing, which walks the parents once for rectangle, scale, alpha and clipping together.
#pragma once

#include "platform/ui/UiRect.h"

namespace tiltaro {

// parent: the parent's rectangle (already scaled); parentScale: the parents' accumulated scale.
Rect placeInParent(const UiRect& self, const Rect& parent, float parentScale);

}  // namespace tiltaro
