// The text tables that drive generation: image names, and flag names with their artwork.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tiltaro::art {

// One name per line; blank lines and lines starting with '#' are skipped. Empty when
// the file cannot be read.
std::optional<std::vector<std::string>> readNameList(const std::string& path);

// "name<TAB>code" lines, same comment rule.
std::optional<std::vector<std::pair<std::string, std::string>>> readFlagTable(
    const std::string& path);

}  // namespace tiltaro::art
