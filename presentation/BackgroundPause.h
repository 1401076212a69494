// Every sound stops while the app is in the background, and comes back as the player left it: a
// muted game stays muted. On the music player, which lives as long as the app.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::presentation {

class BackgroundPause : public Component {
public:
    void onApplicationPause(bool paused) override;
};

}  // namespace tiltaro::presentation
