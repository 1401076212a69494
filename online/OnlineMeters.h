// The two power-up meters of an online match, shown from the match: each phone keeps only its own
// meter and tells the other phone every change of it; the opponent's meter is what the other phone
// last reported.
#pragma once

#include "match/Listener.h"
#include "match/view/Hud.h"
#include "platform/engine/Component.h"

namespace tiltaro {
class NetworkView;
}

namespace tiltaro::online {

class OnlineMeters : public Component, public match::Listener {
public:
    struct Def {
        match::MeterPieces own;
        match::MeterPieces opponent;
    };

    OnlineMeters() = default;
    explicit OnlineMeters(Def def) : def_(def) {}

    static OnlineMeters* Instance(AppContext& app);

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Tells the other phone the own meter as it stands.
    void report();
    // The other phone's report of its own meter.
    void SetOpponentPowerUpValue(float value);

    void meterChanged(match::Side side, float value) override;

private:
    Def def_;
    NetworkView* view_ = nullptr;
    bool subscribed_ = false;
};

}  // namespace tiltaro::online
