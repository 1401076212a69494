// The checks a form makes before it sends: each gives the first problem in words for the player,
// or nothing when the text is fine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tiltaro::backend {

std::optional<std::string> usernameProblem(std::string_view name);
std::optional<std::string> passwordProblem(std::string_view password);
std::optional<std::string> emailProblem(std::string_view email);
// The six-digit code of a password-reset mail.
std::optional<std::string> resetCodeProblem(std::string_view code);

}  // namespace tiltaro::backend
