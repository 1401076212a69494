// The four hand skins: their image names, the stored "skincolor" text and the random draw used
// when a side has no stored skin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tiltaro {
class Random;
}

namespace tiltaro::core {

inline constexpr int kSkinCount = 4;

// "hands/Hand" and "hands/Finger" + the skin 1..4.
std::string handResource(int skin);
std::string fingerResource(int skin);
// The skin of a stored "skincolor" text, nothing unless it is exactly "1" to "4".
std::optional<int> parseSkin(std::string_view text);
// A float in [1, 4] rounded to the nearest integer: 1 and 4 come half as often as 2 and 3.
int drawSkin(Random& random);

}  // namespace tiltaro::core
