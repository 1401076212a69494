// The player's emoji panel in the bot match: eight buttons, each showing its emoji on the
// player's side for a second.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tiltaro::botmatch {

class EmojiManagerBot : public Component {
public:
    GameObject* SendEmojiPanel = nullptr;
    GameObject* Emoji1Own = nullptr;
    GameObject* Emoji2Own = nullptr;
    GameObject* Emoji3Own = nullptr;
    GameObject* Emoji4Own = nullptr;
    GameObject* Emoji5Own = nullptr;
    GameObject* Emoji6Own = nullptr;
    GameObject* Emoji7Own = nullptr;
    GameObject* Emoji8Own = nullptr;

    static EmojiManagerBot* Instance(AppContext& app);

    void awake() override;

    void ToggleEmojiPanel();
    void SendEmoji1Local();
    void SendEmoji2Local();
    void SendEmoji3Local();
    void SendEmoji4Local();
    void SendEmoji5Local();
    void SendEmoji6Local();
    void SendEmoji7Local();
    void SendEmoji8Local();
    void HideOwnEmojis();

private:
    void sendEmoji(int number);
    GameObject* ownEmoji(int number) const;
};

}  // namespace tiltaro::botmatch
