// What tiltaro-web accepts for a new account, so that the game can say so before it sends.
#pragma once

#include <cstddef>

namespace tiltaro::webapi {

inline constexpr std::size_t kUsernameMin = 3;
inline constexpr std::size_t kUsernameMax = 20;
inline constexpr std::size_t kPasswordMin = 6;
inline constexpr std::size_t kPasswordMax = 128;

// Letters and digits of ASCII, dot, hyphen and underscore.
constexpr bool isUsernameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace tiltaro::webapi
