// The tutorial's two reports to the backend, for a logged-in player: that the tutorial match has
// been started, and that the tutorial manager has marked the player as tutored.
#pragma once

#include <memory>

namespace tiltaro {
class AppContext;
}

namespace tiltaro::backend {

// Each posts the stored "id" and logs "Tutorial Ok." or the error; owner bounds the reply handling.
void SetMatchTutored(AppContext& app, std::weak_ptr<void> owner);
void SetTutored(AppContext& app, std::weak_ptr<void> owner);

}  // namespace tiltaro::backend
