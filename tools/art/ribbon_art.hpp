// The ribbon banner the power-up prompts show: a rounded plate between two swallow-tailed ends,
// with a sheen and a star at each end. 600 x 120.
#pragma once

#include "paint.hpp"

namespace tiltaro::art {

void drawRibbonBanner(Canvas& cv, Rgb light, Rgb dark, Rgb ends);

}  // namespace tiltaro::art
