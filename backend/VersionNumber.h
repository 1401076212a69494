// Released versions compare as decimal numbers, not part by part: "1.10" equals "1.1", and "1.9"
// is newer than "1.10".
#pragma once

#include <optional>
#include <string_view>

namespace tiltaro::backend {

// The version text read as a decimal number; nothing when it is not one.
std::optional<double> versionNumber(std::string_view text);

}  // namespace tiltaro::backend
