// Probes the connection every two seconds: shows a warning while it is missing or, outside the
// menu, too slow; keeps Vars.ConnectedToInternet for the match code; and sends a match scene that
// stays offline back to the menu. In the online match it also tells the focus check when the
// connection goes and comes back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

namespace tiltaro::backend {

class InternetChecker : public Component {
public:
    GameObject* NoInternet = nullptr;
    std::string pingAddress;   // from the probe address setting when empty at start
    float waitingTime = 5.0f;  // longest a probe may stay unanswered, s
    float checkInterval = 2.0f;
    int failedAttempts = 0;
    double pingStartTime = 0.0;
    int responseTime = 0;  // of the last answered probe, ms
    // A match needs the connection: outside the menu a slow one counts as none, and four offline
    // checks in a row end the scene. A lesson on the phone alone (the tutorial) does not.
    bool needsConnection = true;

    InternetChecker();
    void start() override;
    void update() override;

    void InternetCheck();
    void InternetAvailable();
    void InternetIsNotAvailable();
    void InternetWeak();
    void ClearInternetWarnings();

    bool probeInFlight() const { return ping_ != nullptr; }

private:
    struct Probe {
        bool finished = false;
        std::optional<int> milliseconds;
    };
    std::shared_ptr<Probe> ping_;
};

// The online match's focus check registers what it wants to hear while it lives.
void setConnectionListener(AppContext& app, GameObject& owner, std::function<void()> ImAway,
                           std::function<void()> ImBack);

}  // namespace tiltaro::backend
