// On each player's hand: the skin it shows. The owner's copy shows the player's own skin and tells
// the other phone every 15 frames; that phone shows the received skin on its copy. The keeper
// finger at the player's goal wears the same skin.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tiltaro {
class NetworkView;
}

namespace tiltaro::online {

class HandSkinSync : public Component {
public:
    static constexpr int kEveryFrames = 15;

    void awake() override;
    void start() override;
    void update() override;

    void ShowMySkin(const std::string& skinColor);

private:
    void showSkin(int skin);
    NetworkView* view_ = nullptr;
    std::string mySkin_ = "1";
    std::string opponentSkin_;
};

}  // namespace tiltaro::online
