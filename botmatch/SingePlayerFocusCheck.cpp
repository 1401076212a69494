/*
 * Measures how long the app was paused and forfeits the bot match once the absence reaches the
 * permitted time. Pausing stores a time in whole seconds, and resuming takes a second one and
 * compares the two. The forfeit itself is left to the match manager.
 */
#include "botmatch/SingePlayerFocusCheck.h"

#include "botmatch/dungeonKeeper.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

SingePlayerFocusCheck* SingePlayerFocusCheck::Instance(AppContext& app) {
    return app.instance<SingePlayerFocusCheck>();
}

void SingePlayerFocusCheck::awake() { app().setInstance(this); }

void SingePlayerFocusCheck::start() { epochStart = std::chrono::system_clock::time_point{}; }

void SingePlayerFocusCheck::onApplicationPause(bool paused) {
    if (paused)
        RecordTime();
    else
        CheckTime();
}

void SingePlayerFocusCheck::RecordTime() { AwayTimeInSeconds = secondsSinceEpoch(); }

void SingePlayerFocusCheck::CheckTime() {
    ComebackTimeInSeconds = secondsSinceEpoch();
    // A return without a recorded departure would measure from 1970 and always forfeit.
    if (AwayTimeInSeconds == 0) return;
    // The limit itself counts as too long: with 30 seconds permitted, leaving at 1000 and
    // returning at 1030 forfeits.
    if (ComebackTimeInSeconds - AwayTimeInSeconds >= core::vars(app()).PermittedDisconnectionTime)
        Disconnect();
}

void SingePlayerFocusCheck::Disconnect() {
    if (auto* manager = dungeonKeeper::Instance(app()))
        manager->Disconnect();
    else
        log().warning("SingePlayerFocusCheck: no match manager to forfeit the match");
}

int64_t SingePlayerFocusCheck::secondsSinceEpoch() const {
    // A default time_point is the system clock's epoch, so both times count from the same origin.
    auto since = app().time().utcNow() - epochStart;
    return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

}  // namespace tiltaro::botmatch
