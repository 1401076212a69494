// Absences in an online match. When this app goes to the background, is paused or loses its
// internet connection, the opponent's phone is told at once; there a panel counts the permitted
// absence down with both clocks paused, and when it runs out the waiting player wins and the
// absent phone is sent back to the menu. Each player's absences stop the clocks at most
// kPausesPerMatch times a match; later ones are counted down with the clocks running. An
// interstitial between rematches is no absence, and nothing is counted down once the match is
// over. The scene has the connection checker call ImAway and ImBack when the connection goes and
// comes back.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class NetworkView;
class Text;
}  // namespace tiltaro

namespace tiltaro::online {

class OnlineFocusCheck : public Component {
public:
    static OnlineFocusCheck* Instance(AppContext& app);

    struct Def {
        GameObject* awayPanel = nullptr;  // shown while the opponent is away
        Text* countdown = nullptr;        // the seconds left on it
    };

    // So one player cannot hold the match still: three pauses of at most the permitted absence.
    static constexpr int kPausesPerMatch = 3;

    OnlineFocusCheck() = default;
    explicit OnlineFocusCheck(Def def) : def_(def) {}

    // The seconds the opponent may still stay away.
    float countdown() const { return countdown_; }
    // The opponent is away: nothing it says may move the match.
    bool opponentAway() const { return opponentAway_; }
    // The opponent's absences that stopped the clocks in this match.
    int opponentPauses() const { return opponentPauses_; }
    // A match starts: every player has its pauses again.
    void newMatch();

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

    Def def_;
    NetworkView* view_ = nullptr;
    float countdown_ = 0.0f;
    bool opponentAway_ = false;
    bool appIsFocused_ = true;
    bool awayTriggered_ = false;
    bool backTriggered_ = false;
    bool countingDown_ = false;
    int opponentPauses_ = 0;
    int ownPauses_ = 0;
    // This phone told the opponent it was away, and when it said it was back (-1: not yet).
    bool reportedAway_ = false;
    double backAt_ = -1.0;
    // The opponent was told of this absence.
    bool absenceTold_ = false;
};

}  // namespace tiltaro::online
