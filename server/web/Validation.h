// Checks of the texts players type and of numeric form fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiltaro::web {

bool isValidUtf8(std::string_view text);

// Decimal integer text (optional leading '-') within [min, max]; nothing else allowed.
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min, std::int64_t max);
// Decimal number text such as "50", "12.5" or "1.10"; no sign, exponent or spaces.
std::optional<double> parseDecimal(std::string_view text);

// Each returns the sentence to show the player when the text is refused.
std::optional<std::string> usernameProblem(std::string_view name);
std::optional<std::string> emailProblem(std::string_view email);
std::optional<std::string> passwordProblem(std::string_view password);

// Lower-cased ASCII form used for case-insensitive uniqueness and look-up.
std::string foldCase(std::string_view text);

}  // namespace tiltaro::web
