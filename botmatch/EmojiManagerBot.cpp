/*
 * Opens and closes the emoji panel and shows the chosen emoji on the player's side. Each button
 * handler passes its number to sendEmoji, which closes the panel, shows the matching image and
 * schedules one shared operation that hides all eight.
 */
#include "botmatch/EmojiManagerBot.h"

#include <array>

#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

EmojiManagerBot* EmojiManagerBot::Instance(AppContext& app) {
    return app.instance<EmojiManagerBot>();
}

void EmojiManagerBot::awake() {
    app().setInstance(this);
    // The name must match the string sendEmoji passes to invoke, and it is defined in awake so
    // that it exists before a button can be pressed.
    defineOperation("HideOwnEmojis", [this] { HideOwnEmojis(); });
}

void EmojiManagerBot::ToggleEmojiPanel() {
    if (SendEmojiPanel) SendEmojiPanel->setActive(!SendEmojiPanel->activeSelf());
}

void EmojiManagerBot::SendEmoji1Local() { sendEmoji(1); }
void EmojiManagerBot::SendEmoji2Local() { sendEmoji(2); }
void EmojiManagerBot::SendEmoji3Local() { sendEmoji(3); }
void EmojiManagerBot::SendEmoji4Local() { sendEmoji(4); }
void EmojiManagerBot::SendEmoji5Local() { sendEmoji(5); }
void EmojiManagerBot::SendEmoji6Local() { sendEmoji(6); }
void EmojiManagerBot::SendEmoji7Local() { sendEmoji(7); }
void EmojiManagerBot::SendEmoji8Local() { sendEmoji(8); }

void EmojiManagerBot::HideOwnEmojis() {
    for (int n = 1; n <= 8; ++n)
        if (GameObject* image = ownEmoji(n)) image->setActive(false);
}

void EmojiManagerBot::sendEmoji(int number) {
    if (SendEmojiPanel) SendEmojiPanel->setActive(false);
    if (GameObject* image = ownEmoji(number)) image->setActive(true);
    invoke("HideOwnEmojis", 1.0f);
}

// Numbers run from 1 to 8. Anything else gives null, as does an unassigned image, so callers must
// check the result.
GameObject* EmojiManagerBot::ownEmoji(int number) const {
    const std::array<GameObject*, 8> images = {Emoji1Own, Emoji2Own, Emoji3Own, Emoji4Own,
                                               Emoji5Own, Emoji6Own, Emoji7Own, Emoji8Own};
    return number >= 1 && number <= 8 ? images[number - 1] : nullptr;
}

}  // namespace tiltaro::botmatch
