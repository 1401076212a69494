#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

void Slider::setValue(float v) {
    // Stored as given: a meter may run past its maximum and still show full.
    value_ = v;
    apply();
}

float Slider::normalized() const {
    const float range = maxValue - minValue;
    if (range == 0.0f || !std::isfinite(range)) return 0.0f;
    const float n = (value_ - minValue) / range;
    if (std::isnan(n)) return 0.0f;
    return std::clamp(n, 0.0f, 1.0f);
}

void Slider::apply() {
    if (!fill) return;
    const float n = normalized();
    if (!stretchFill) {
        fill->fillAmount = n;
        fill->fillVertical = vertical;
        return;
    }
    fill->fillAmount = 1.0f;
    UiRect& r = UiRect::on(fill->gameObject());
    if (vertical) {  // grows upward from the bottom edge (y grows downward)
        r.anchorMin = {r.anchorMin.x, 1.0f - n};
        r.anchorMax = {r.anchorMax.x, 1.0f};
    } else {
        r.anchorMin = {0.0f, r.anchorMin.y};
        r.anchorMax = {n, r.anchorMax.y};
    }
}

}  // namespace tiltaro
