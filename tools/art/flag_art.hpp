// Round flags: a country's flag artwork circle-cropped with a thin outline.
#pragma once

#include <string>

namespace tiltaro::art {

inline constexpr int kFlagSize = 96;

// Renders the SVG at `svgPath` into a kFlagSize square PNG at `pngPath`; false with a
// message in `error` when the SVG cannot be read or the PNG not written.
bool renderRoundFlag(const std::string& svgPath, const std::string& pngPath, std::string& error);

}  // namespace tiltaro::art
