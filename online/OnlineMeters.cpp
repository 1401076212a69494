/*
 * Keeps the two power-up meters in step between the phones and on screen. A change of the own
 * meter arrives through the match listener and is sent to the other phone; a value that comes in
 * is range-checked and stored in the match as the opponent's. update() draws both from the match,
 * so no meter value is kept here.
 */
#include "online/OnlineMeters.h"

#include <string>

#include "online/CallGate.h"
#include "online/NetCatalogue.h"
#include "online/OnlineMatchManager.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

// A meter is raised only below full, so no report exceeds 100 plus the largest single gain.
constexpr float kLargestReport = 200.0f;

void showMeter(const match::MeterPieces& pieces, const match::Meter& meter) {
    if (pieces.bar) pieces.bar->setValue(meter.value());
    if (pieces.glow) pieces.glow->setActive(meter.full());
}

}  // namespace

OnlineMeters* OnlineMeters::Instance(AppContext& app) { return app.instance<OnlineMeters>(); }

void OnlineMeters::awake() {
    app().setInstance(this);
    view_ = gameObject().getComponent<NetworkView>();
    if (view_)
        CallGate::bind(app(), *view_, rpc::SetOpponentPowerUpValue,
                       [this](float v) { SetOpponentPowerUpValue(v); });
    if (auto* manager = OnlineMatchManager::Instance(app())) {
        // The manager must already be registered at this point, or no meter changes are heard;
        // subscribed_ keeps onDestroy from undoing a subscription that was not made.
        manager->match().subscribe(*this);
        subscribed_ = true;
    }
}

void OnlineMeters::onDestroy() {
    if (auto* manager = OnlineMatchManager::Instance(app()); manager && subscribed_)
        manager->match().unsubscribe(*this);
    // Another instance that has registered since then keeps its place.
    if (app().instance<OnlineMeters>() == this) app().setInstance<OnlineMeters>(nullptr);
}

// Own teal, opponent coral, on both phones and in either classroom; a full meter lights its glow.
void OnlineMeters::update() {
    auto* manager = OnlineMatchManager::Instance(app());
    if (!manager) return;
    showMeter(def_.own, manager->match().meter(match::Side::Own));
    showMeter(def_.opponent, manager->match().meter(match::Side::Opponent));
}

void OnlineMeters::meterChanged(match::Side side, float) {
    // Opponent changes stop here, so a value received from the other phone is not sent back to it.
    if (side == match::Side::Own) report();
}

void OnlineMeters::report() {
    auto* manager = OnlineMatchManager::Instance(app());
    if (!manager || !view_ || !app().hasNetwork() || !app().network().inRoom()) return;
    net::send(*view_, rpc::SetOpponentPowerUpValue,
              manager->match().meter(match::Side::Own).value());
}

void OnlineMeters::SetOpponentPowerUpValue(float value) {
    // Both ends are allowed: 0 and 200 are stored, while -1 or 200.5 is logged and the last
    // accepted value stays.
    if (value < 0.0f || value > kLargestReport) {
        log().error("The opponent reports a power-up meter of " + std::to_string(value) +
                    "; ignored.");
        return;
    }
    if (auto* manager = OnlineMatchManager::Instance(app()))
        manager->match().setMeter(match::Side::Opponent, value);
}

}  // namespace tiltaro::online
