// The goal sign on its own object: shown, it grows from nothing to full size over 0.3 s, fades
// out over 1.3 s and hides itself with its opacity restored. Every mode shows the same sign.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::core {

class GoalSign : public Component {
public:
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kFadeSeconds = 1.3f;

    // Activates the sign and starts its grow-and-fade; a sign already showing starts over.
    void Show();
    // Opaque again and hidden.
    void Hide();

    // The sign on `sign`, or the bare object where it carries none; null does nothing.
    static void showOn(GameObject* sign);
    static void hideOn(GameObject* sign);

private:
    Task Grow();
    Task FadeOut();
};

}  // namespace tiltaro::core
