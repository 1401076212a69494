/*
 * Binds one call per emoji through the gate in awake and sends the matching call for a tap;
 * sending needs the view found there and a joined room.
 */
#include "online/EmojiExchange.h"

#include "match/view/Emojis.h"
#include "online/CallGate.h"
#include "online/NetCatalogue.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"

namespace tiltaro::online {

void EmojiExchange::awake() {
    view_ = gameObject().getComponent<NetworkView>();
    if (!view_) return;
    // Emojis count from 1 but the calls from 0, so emoji 8 uses index 7.
    for (int n = 1; n <= 8; ++n)
        CallGate::bind(app(), *view_, rpc::SendEmoji[n - 1], [this, n] {
            if (auto* emojis = gameObject().getComponent<match::Emojis>()) emojis->showOpponent(n);
        });
}

void EmojiExchange::send(int emoji) {
    if (emoji < 1 || emoji > 8) return;
    if (view_ && app().hasNetwork() && app().network().inRoom())
        net::send(*view_, rpc::SendEmoji[emoji - 1]);
}

}  // namespace tiltaro::online
