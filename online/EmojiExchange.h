// The emojis between the two phones: one the player taps goes to the other phone, which shows it
// on the opponent's side for a second. It sits beside the match's emojis (match::Emojis).
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class NetworkView;
}

namespace tiltaro::online {

class EmojiExchange : public Component {
public:
    void awake() override;

    // Tells the other phone that the player showed emoji 1..8.
    void send(int emoji);

private:
    NetworkView* view_ = nullptr;
};

}  // namespace tiltaro::online
