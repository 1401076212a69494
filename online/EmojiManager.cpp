/*
 * Shows a tapped emoji here and relays it to the opponent's phone. SendEmojiLocal lights the own
 * picture and sends the message of that number; the handler bound in awake then runs SendEmoji on
 * the receiving side. Both sides clear their pictures through delayed operations.
 */
#include "online/EmojiManager.h"

#include "online/NetCatalogue.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"

namespace tiltaro::online {

EmojiManager* EmojiManager::Instance(AppContext& app) { return app.instance<EmojiManager>(); }

void EmojiManager::awake() {
    app().setInstance(this);
    // These names must match the strings passed to invoke below.
    defineOperation("HideOwnEmojis", [this] { HideOwnEmojis(); });
    defineOperation("HideOppoEmojis", [this] { HideOppoEmojis(); });
    view_ = gameObject().getComponent<NetworkView>();
    if (!view_) return;
    for (int n = 1; n <= 8; ++n)
        net::bind(*view_, rpc::SendEmoji[n - 1], [this, n] { SendEmoji(n); });
}

void EmojiManager::onDestroy() {
    if (app().instance<EmojiManager>() == this) app().setInstance<EmojiManager>(nullptr);
}

void EmojiManager::ToggleEmojiPanel() {
    if (SendEmojiPanel) SendEmojiPanel->setActive(!SendEmojiPanel->activeSelf());
}

void EmojiManager::SendEmojiLocal(int emoji) {
    if (emoji < 1 || emoji > 8) return;
    setActive(SendEmojiPanel, false);
    setActive(EmojiOwn[emoji - 1], true);
    invoke("HideOwnEmojis", kShownSeconds);
    if (view_ && app().hasNetwork() && app().network().inRoom())
        net::send(*view_, rpc::SendEmoji[emoji - 1]);
}

// Does no range check: awake binds only 1 to 8, and any other caller must keep to that.
void EmojiManager::SendEmoji(int emoji) {
    setActive(EmojiOppo[emoji - 1], true);
    invoke("HideOppoEmojis", kShownSeconds);
}

// Hides all eight, so nobody has to remember which one was lit.
void EmojiManager::HideOwnEmojis() {
    for (GameObject* o : EmojiOwn) setActive(o, false);
}

void EmojiManager::HideOppoEmojis() {
    for (GameObject* o : EmojiOppo) setActive(o, false);
}

}  // namespace tiltaro::online
