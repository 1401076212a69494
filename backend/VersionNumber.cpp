/*
 * Accepts a text only if from_chars uses up every character in plain decimal notation: "1.9" gives
 * 1.9, while "", "1.2.3" and "1e3" give nothing.
 */
#include "backend/VersionNumber.h"

#include <charconv>
#include <cmath>

namespace tiltaro::backend {

std::optional<double> versionNumber(std::string_view text) {
    double value = 0.0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // from_chars also reads "inf" and "nan" as numbers, hence the finiteness test.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace tiltaro::backend
