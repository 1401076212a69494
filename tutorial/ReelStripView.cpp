#include "tutorial/ReelStripView.h"

#include <algorithm>
#include <cmath>

#include "match/view/PowerUpReel.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::tutorial {

namespace {
constexpr float kSlot = 0.25f;         // of the strip image's height
constexpr float kWrap = 3.0f * kSlot;  // the fourth slot repeats the first
// A stopping reel falls about 245 units (from the top of the strip); it passes two slots on its
// way.
constexpr float kSlotsPerUnit = 2.0f / 245.0f;
}  // namespace

void ReelStripView::lateUpdate() {
    Image* strip = def_.strip;
    if (!strip || !def_.height) return;
    const float y = def_.height();
    if (!def_.stops) {
        match::PowerUpReel::showStripAt(*strip, y);
        return;
    }
    const float rest = static_cast<float>(def_.slot) * kSlot;
    float top = std::fmod(rest + std::max(0.0f, y - kRestHeight) * kSlotsPerUnit * kSlot, kWrap);
    if (top < 0.0f) top += kWrap;
    strip->uvMin = {0.0f, top};
    strip->uvMax = {1.0f, top + kSlot};
}

}  // namespace tiltaro::tutorial
