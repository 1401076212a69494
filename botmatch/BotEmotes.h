// The bot's emotes: after a goal the bot may show an emote of its mood a moment later, happy or
// teasing after its own goals in a row, angry after the player's.
#pragma once

#include <array>
#include <string_view>

#include "match/Listener.h"
#include "platform/engine/Component.h"

namespace tiltaro::match {
class Match;
}

namespace tiltaro::botmatch {

class BotEmotes : public Component, public match::Listener {
public:
    struct Def {
        std::array<GameObject*, 8> emotes{};  // emote images 1..8 on the bot's side
    };

    BotEmotes() = default;
    explicit BotEmotes(Def def) : def_(def) {}

    static constexpr float kDelay = 1.8f;  // after the goal
    static constexpr float kShown = 1.0f;

    void awake() override;
    void onDestroy() override;

    // Picks an emote of the mood ("happy", "angry", "teasing") and shows it with the chance in
    // percent; above 100 it always shows.
    void SendSmiley(std::string_view mood, float probability);
    // The emote picked last, 1..8 (0 before the first).
    int lastPicked() const { return picked_; }

    void goalScored(match::Side scorer) override;

private:
    void show(int emote);
    void hideAll();

    Def def_;
    match::Match* match_ = nullptr;
    int picked_ = 0;
};

}  // namespace tiltaro::botmatch
