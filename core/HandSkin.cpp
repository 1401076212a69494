/*
 * Builds the image names of a skin and gets a skin number from stored text or a random draw.
 */
#include "core/HandSkin.h"

#include <cmath>

#include "platform/engine/Random.h"

namespace tiltaro::core {

std::string handResource(int skin) { return "hands/Hand" + std::to_string(skin); }

std::string fingerResource(int skin) { return "hands/Finger" + std::to_string(skin); }

std::optional<int> parseSkin(std::string_view text) {
    // Comparing one character works only while kSkinCount stays below ten.
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kSkinCount) return std::nullopt;
    return text[0] - '0';
}

int drawSkin(Random& random) {
    return static_cast<int>(std::lround(random.rangeFloat(1.0f, static_cast<float>(kSkinCount))));
}

}  // namespace tiltaro::core
