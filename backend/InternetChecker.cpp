/*
 * Checks the connection in a loop of invoke() calls. InternetCheck() starts a probe, the device's
 * answer is written into the shared Probe, and update() picks it up and passes it on as a verdict.
 * The verdicts set the warning, the connected flag and the count of failures, and tell the online
 * match's listener.
 */
#include "backend/InternetChecker.h"

#include "backend/MenuWidgets.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::backend {

namespace {

struct ConnectionListener {
    std::weak_ptr<void> life;
    std::function<void()> away;
    std::function<void()> back;
};

// The focus check exists only in the online match, and only while it lives.
ConnectionListener* onlineListener(AppContext& app) {
    if (app.activeSceneIndex() != core::scene::kOnlineMatch) return nullptr;
    ConnectionListener& l = app.service<ConnectionListener>();
    return l.life.expired() ? nullptr : &l;
}

}  // namespace

void setConnectionListener(AppContext& app, GameObject& owner, std::function<void()> ImAway,
                           std::function<void()> ImBack) {
    // The app keeps one listener, so a new registration replaces the last. Only a weak token of
    // the owner is held, so a listener whose owner is gone is passed over without unregistering.
    app.service<ConnectionListener>() = {owner.lifeToken(), std::move(ImAway), std::move(ImBack)};
}

InternetChecker::InternetChecker() {
    defineOperation("InternetCheck", [this] { InternetCheck(); });
}

void InternetChecker::start() {
    if (pingAddress.empty()) pingAddress = core::vars(app()).probeAddress;
    failedAttempts = 0;
    checkInterval = 2.0f;
    invoke("InternetCheck", 2.0f);
}

void InternetChecker::InternetCheck() {
    // Queued before the tests, so the early return for a missing network does not end the loop.
    invoke("InternetCheck", checkInterval);
    AppContext& a = app();
    if (!a.hasDevice() || !a.device().networkReachable()) {
        // Dropped so that a late answer cannot take the warning down again.
        ping_.reset();
        InternetIsNotAvailable();
        return;
    }
    // A new probe replaces one still in flight; the old one's answer is dropped.
    ping_ = std::make_shared<Probe>();
    pingStartTime = a.time().time;
    a.device().ping(pingAddress, [probe = std::weak_ptr<Probe>(ping_)](std::optional<int> ms) {
        if (auto p = probe.lock()) {
            p->finished = true;
            p->milliseconds = ms;
        }
    });
}

void InternetChecker::update() {
    if (!ping_) return;
    if (ping_->finished) {
        // Copied out first, because ping_ no longer points to the probe after reset().
        std::optional<int> ms = ping_->milliseconds;
        ping_.reset();
        // A probe that came back without an answer is an offline verdict, not a good one.
        if (!ms) {
            InternetIsNotAvailable();
            return;
        }
        responseTime = *ms;
        InternetAvailable();
        return;
    }
    if (app().time().time - pingStartTime >= waitingTime) {
        ping_.reset();
        InternetIsNotAvailable();
    }
}

void InternetChecker::InternetAvailable() {
    if (responseTime > core::vars(app()).PingLimit)
        InternetWeak();
    else
        ClearInternetWarnings();
}

void InternetChecker::InternetWeak() {
    // A slow connection counts as missing only where a match needs it.
    if (app().activeSceneIndex() == core::scene::kMenu || !needsConnection)
        ClearInternetWarnings();
    else
        InternetIsNotAvailable();
}

void InternetChecker::InternetIsNotAvailable() {
    AppContext& a = app();
    setActive(NoInternet, true);
    core::vars(a).ConnectedToInternet = false;
    ++failedAttempts;
    // ClearInternetWarnings() sets the count back to 0, so only failures in a row add up: the
    // third leaves 3 > 3 false, the fourth makes it true.
    if (failedAttempts > 3 && a.activeSceneIndex() != core::scene::kMenu && needsConnection) {
        // The scale belongs to the app's time, not to the scene, so it is put back to normal
        // before the menu loads.
        a.time().timeScale = 1.0f;
        a.loadScene(core::scene::kMenu);
    }
    // Called on each failed check, not only the first, so away() must bear repeated calls.
    if (ConnectionListener* l = onlineListener(a); l && l->away) l->away();
}

void InternetChecker::ClearInternetWarnings() {
    AppContext& a = app();
    setActive(NoInternet, false);
    failedAttempts = 0;
    core::vars(a).ConnectedToInternet = true;
    if (ConnectionListener* l = onlineListener(a); l && l->back) l->back();
}

}  // namespace tiltaro::backend
