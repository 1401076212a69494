// Absences in an online match. When this app goes to the background, is paused or loses its
// internet connection, the opponent's phone is told at once; there a panel counts the permitted
// absence down with both clocks paused, and when it runs out the waiting player wins and the
// absent phone is sent back to the menu. An interstitial between rematches is no absence, and
// nothing is counted down once the match is over. The scene has the connection checker call
// ImAway and ImBack when the connection goes and comes back.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class NetworkView;
class Text;
}  // namespace tiltaro

namespace tiltaro::online {

class FocusCheck : public Component {
public:
    static FocusCheck* Instance(AppContext& app);

    GameObject* OpponentGonePanel = nullptr;
    Text* OpponentGoneCountdownText = nullptr;
    float OpponentGoneCountdown = 0.0f;
    bool OpponentAway = false;
    bool AppIsFocused = true;
    bool AwayTriggered = false;
    bool BackTriggered = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

    void ImAway();
    void ImBack();
    void StartCountDown();
    void StopCountdown();
    void KickMe();

private:
    Task CountDown();
    void kickOpponent();
    bool inRoom() const;
    bool adPhase() const;

    NetworkView* view_ = nullptr;
    bool countingDown_ = false;
    // This phone has told the opponent it was away during this match.
    bool reportedAway_ = false;
};

}  // namespace tiltaro::online
