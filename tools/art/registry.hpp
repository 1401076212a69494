// Every generated image by resource name: its pixel size and how to draw it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "paint.hpp"

namespace tiltaro::art {

struct ImageSpec {
  int width = 0;
  int height = 0;
  std::function<void(Canvas&)> draw;
};

using Registry = std::map<std::string, ImageSpec>;

// World sprites are drawn at this many pixels per world unit.
inline constexpr double kPxPerUnit = 128.0;

void addDeskImages(Registry& r);
void addHandImages(Registry& r);
void addItemImages(Registry& r);
void addFaceImages(Registry& r);
void addBadgeImages(Registry& r);
void addUiImages(Registry& r);
void addMatchImages(Registry& r);

Registry allImages();

}  // namespace tiltaro::art
