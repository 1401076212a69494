// Keeps the match display telling the player what matters, whatever the mode: the turn plate at
// the bottom in the shooter's colour with the shot clock while it runs; the shots-left badge at
// the shooter's end of the desk in the shooter's colour; the power-up banner popping up mid-desk
// in the colour of the side that applied it and leaving after a moment. Once the match is over the
// banner, the badge and the ice go. It reads the match state the scene's match lends.
#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Image;
class Text;
}  // namespace tiltaro

namespace tiltaro::match {

class HudView : public Component {
public:
    static constexpr float kBannerSeconds = 1.6f;  // the banner shows this long, then fades
    static constexpr float kBannerFade = 0.3f;

    struct Def {
        Image* turnPlate = nullptr;
        Text* turnLabel = nullptr;
        GameObject* clockBadge = nullptr;  // shown while the shot clock shows a number
        Text* shotClock = nullptr;
        GameObject* shotsLeft = nullptr;
        GameObject* banner = nullptr;
        std::array<GameObject*, 2> ice{};  // over both keepers, hidden at the end
        Color ownColor{};
        Color opponentColor{};
        std::string ownTurnText = "YOUR SHOT";
        std::string opponentTurnText = "THEIR SHOT";
        // Where the shots-left badge sits for each side: near the shooter's end, clear of goal,
        // keeper and hand.
        Vec2 ownShotsAt{700.0f, 1385.0f};
        Vec2 opponentShotsAt{700.0f, 345.0f};
    };

    HudView() = default;
    explicit HudView(Def def) : def_(std::move(def)) {}
    // The scene builds the display before it knows the ice of its desk.
    void setIce(GameObject* own, GameObject* opponent) { def_.ice = {own, opponent}; }
    const Def& def() const { return def_; }

    void lateUpdate() override;

private:
    void showBanner(bool ownSide);
    Def def_;
    int turnShown_ = -1;  // the turn the label was last written for (1: own)
    bool bannerShown_ = false;
    float bannerAge_ = 0.0f;
};

}  // namespace tiltaro::match
