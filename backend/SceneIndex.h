// Build indices of the scenes that the account side loads.
#pragma once

namespace tiltaro::backend {

inline constexpr int kMenuSceneIndex = 0;
inline constexpr int kOnlineSceneIndex = 1;
inline constexpr int kTutorialSceneIndex = 2;
inline constexpr int kBotMatchSceneIndex = 3;

}  // namespace tiltaro::backend
