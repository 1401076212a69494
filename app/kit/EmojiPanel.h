// The player's emoji corner of a match: the emoji button at the bottom left, the panel of eight
// emoji buttons that opens upward, and the bubbles that show the sent emoji on the player's side.
// The buttons drive the scene's match::Emojis, which the scene builds over the panel.
#pragma once

#include <array>

namespace tiltaro {
class AppContext;
class AudioSource;
class GameObject;
}  // namespace tiltaro

namespace tiltaro::app::kit {

struct EmojiPanelDef {
    GameObject* canvas = nullptr;
    AudioSource* click = nullptr;
};

struct EmojiPanel {
    GameObject* panel = nullptr;              // hidden
    std::array<GameObject*, 8> ownBubbles{};  // emoji 1..8 on the player's side, hidden
};

EmojiPanel buildEmojiPanel(AppContext& app, const EmojiPanelDef& def);

}  // namespace tiltaro::app::kit
