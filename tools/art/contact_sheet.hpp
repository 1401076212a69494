// One PNG showing every image of the pack with its name, for review.
#pragma once

#include <string>

namespace tiltaro::art {

bool writeContactSheet(const std::string& namesPath, const std::string& flagTablePath,
                       const std::string& imageDir, const std::string& outPng);

}  // namespace tiltaro::art
