// What a page's tests and measurements may ask about a running match ("match"): the bot match's
// or the online match's goals, turns, score and end, and whose shot it is now.
#pragma once

#include <optional>
#include <string>

#include "app/sim/MatchObserver.h"
#include "app/sim/OnlineMatchObserver.h"

namespace tiltaro::web {

class MatchInspector {
public:
    // After every frame.
    void observe(AppContext& app);
    // JSON text for "match"; nothing for other requests.
    std::optional<std::string> answer(AppContext& app, const std::string& request) const;

private:
    int scene_ = -1;
    app::MatchObserver bot_;
    app::OnlineMatchObserver online_;
};

}  // namespace tiltaro::web
