/*
 * Tests typed text rule by rule and returns at the first one broken, so the order of the tests
 * decides which message the player sees. Lengths are counted in bytes, not in characters.
 */
#include "backend/FormChecks.h"

#include <algorithm>

#include "protocol/web/AccountRules.h"

namespace tiltaro::backend {

std::optional<std::string> usernameProblem(std::string_view name) {
    // Tested first because all_of() is true for an empty name, which would otherwise pass the
    // character test.
    if (name.empty()) return "Choose a username.";
    if (!std::all_of(name.begin(), name.end(), webapi::isUsernameCharacter))
        return "Use only letters, digits, dots, hyphens and underscores in your username.";
    if (name.size() < webapi::kUsernameMin)
        return "Your username needs at least " + std::to_string(webapi::kUsernameMin) +
               " characters.";
    if (name.size() > webapi::kUsernameMax)
        return "Your username can have at most " + std::to_string(webapi::kUsernameMax) +
               " characters.";
    return std::nullopt;
}

std::optional<std::string> passwordProblem(std::string_view password) {
    if (password.size() < webapi::kPasswordMin)
        return "Your password needs at least " + std::to_string(webapi::kPasswordMin) +
               " characters.";
    if (password.size() > webapi::kPasswordMax)
        return "Your password can have at most " + std::to_string(webapi::kPasswordMax) +
               " characters.";
    if (std::any_of(password.begin(), password.end(), [](char c) {
            // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20;
            // the cast keeps non-ASCII letters allowed. A space, 0x20, passes too.
            auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7F;
        }))
        return "Your password cannot hold control characters.";
    return std::nullopt;
}

std::optional<std::string> emailProblem(std::string_view email) {
    const size_t at = email.find('@');
    const bool shaped = at != std::string_view::npos && at > 0 &&
                        email.find('@', at + 1) == std::string_view::npos &&
                        email.find('.', at + 2) != std::string_view::npos && email.back() != '.' &&
                        std::none_of(email.begin(), email.end(),
                                     [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    if (shaped) return std::nullopt;
    return "Please enter a valid e-mail address.";
}

std::optional<std::string> resetCodeProblem(std::string_view code) {
    // The code is compared as text, so leading zeros count: "012345" passes, "12345" does not.
    if (code.size() == 6 &&
        std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return "Type the six digits from the mail.";
}

}  // namespace tiltaro::backend
