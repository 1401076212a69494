/*
 * Moves the alpha along a cosine, from low on enabling to high half a period later and back.
 */
#include "app/kit/Pulse.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiRect.h"

namespace tiltaro::app::kit {

void Pulse::lateUpdate() {
    elapsed_ += deltaTime();
    const float wave = 0.5f - 0.5f * std::cos(elapsed_ / period * 6.2831853f);
    UiRect::on(gameObject()).alpha = low + (high - low) * wave;
}

}  // namespace tiltaro::app::kit
