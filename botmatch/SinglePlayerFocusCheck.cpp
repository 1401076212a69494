/*
 * Measures how long the app was paused and forfeits the match through the manager when the absence
 * reaches the permitted time. A pause stores the departure time, and the resume that follows
 * compares it with the current time.
 */
#include "botmatch/SinglePlayerFocusCheck.h"

#include "botmatch/BotMatchManager.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

SinglePlayerFocusCheck* SinglePlayerFocusCheck::Instance(AppContext& app) {
    return app.instance<SinglePlayerFocusCheck>();
}

void SinglePlayerFocusCheck::awake() { app().setInstance(this); }

// The default time point of the system clock is the start of 1970, so the recorded times are Unix
// seconds.
void SinglePlayerFocusCheck::start() { epochStart_ = std::chrono::system_clock::time_point{}; }

void SinglePlayerFocusCheck::onApplicationPause(bool paused) {
    if (paused)
        RecordTime();
    else
        CheckTime();
}

void SinglePlayerFocusCheck::RecordTime() { awayTime_ = secondsSinceEpoch(); }

void SinglePlayerFocusCheck::CheckTime() {
    comebackTime_ = secondsSinceEpoch();
    // A return without a recorded departure would measure from 1970 and always forfeit.
    if (awayTime_ == 0) return;
    // Reaching the limit already forfeits: with 30 seconds permitted, leaving at 1000 and
    // returning at 1030 loses, returning at 1029 does not.
    if (comebackTime_ - awayTime_ >= core::vars(app()).PermittedDisconnectionTime) Disconnect();
}

void SinglePlayerFocusCheck::Disconnect() {
    if (auto* manager = BotMatchManager::Instance(app()))
        manager->Disconnect();
    else
        log().warning("The focus check has no match manager to forfeit the match");
}

int64_t SinglePlayerFocusCheck::secondsSinceEpoch() const {
    auto since = app().time().utcNow() - epochStart_;
    // The cast drops fractions, so an absence from 10.9 to 12.1 counts as 2 seconds.
    return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

}  // namespace tiltaro::botmatch
