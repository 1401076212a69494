// The emoji exchange of an online match: the player's panel of eight emojis; a tapped one shows
// on the own side for a second and on the opponent's phone on the opponent's side.
#pragma once

#include <array>

#include "platform/engine/Component.h"

namespace tiltaro {
class NetworkView;
}

namespace tiltaro::online {

class EmojiManager : public Component {
public:
    static constexpr float kShownSeconds = 1.0f;

    static EmojiManager* Instance(AppContext& app);

    GameObject* SendEmojiPanel = nullptr;
    std::array<GameObject*, 8> EmojiOwn{};   // emoji 1..8 on the own side
    std::array<GameObject*, 8> EmojiOppo{};  // emoji 1..8 on the opponent's side

    void awake() override;
    void onDestroy() override;

    void ToggleEmojiPanel();
    // The panel's button of emoji 1..8.
    void SendEmojiLocal(int emoji);
    // The opponent showed emoji 1..8.
    void SendEmoji(int emoji);
    void HideOwnEmojis();
    void HideOppoEmojis();

private:
    NetworkView* view_ = nullptr;
};

}  // namespace tiltaro::online
