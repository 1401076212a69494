// The emojis of a match: the player's panel of eight; an emoji tapped there shows on the own side
// for a second and goes on to the opponent where there is one to tell (the other phone); the
// opponent's emojis show on its side for a second.
#pragma once

#include <array>
#include <functional>

#include "platform/engine/Component.h"

namespace tiltaro::match {

class Emojis : public Component {
public:
    static constexpr float kShownSeconds = 1.0f;

    struct Def {
        GameObject* panel = nullptr;  // the eight buttons, hidden until toggled
        std::array<GameObject*, 8> own{};
        std::array<GameObject*, 8> opponent{};
        std::function<void(int emoji)> sent;  // emoji 1..8 the player tapped
    };

    Emojis() = default;
    explicit Emojis(Def def) : def_(std::move(def)) {}

    static Emojis* Instance(AppContext& app);

    void awake() override;
    void onDestroy() override;

    // The emoji button: the panel opens or closes.
    void toggle();
    // The panel's button of emoji 1..8.
    void send(int emoji);
    // The opponent showed emoji 1..8.
    void showOpponent(int emoji);

private:
    void hideAll(const std::array<GameObject*, 8>& side);
    Def def_;
};

}  // namespace tiltaro::match
