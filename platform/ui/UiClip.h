// Scroll lists show their content only inside their own rectangle. Items wholly outside it are
// not drawn and cannot be tapped; items across its edge are drawn whole (no scissor).
#pragma once

#include <optional>

#include "platform/ui/UiRect.h"

namespace tiltaro {

// Intersection of the viewports of every scroll list above the object; nothing when none is.
std::optional<Rect> clipRectOf(const GameObject& object);

bool overlaps(const Rect& a, const Rect& b);

// True when an item with this rectangle on this object may be drawn.
bool visibleThroughClip(const GameObject& object, const Rect& itemRect);

}  // namespace tiltaro
