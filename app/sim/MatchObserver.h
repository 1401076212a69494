// Watches a bot match from outside, frame by frame, and writes what happened as JSON: goals with
// their time and side, turns, power-ups applied, overtime, score and winner.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

class MatchObserver {
public:
    // Call after every frame of scene 3.
    void observe(AppContext& app);
    bool finished() const { return finished_; }
    nlohmann::json summary(AppContext& app) const;

private:
    struct Goal {
        double time;
        std::string side;
    };
    struct PowerUp {
        double time;
        std::string side;
        std::string name;
    };
    bool seen_ = false;
    double startTime_ = 0.0;
    float playerScore_ = 0, botScore_ = 0;
    bool inactive_ = false;
    bool playerPowerUp_ = false, botPowerUp_ = false;
    int turns_ = 0;
    bool overtime_ = false;
    bool finished_ = false;
    double finishedAt_ = 0.0;
    std::vector<Goal> goals_;
    std::vector<PowerUp> powerUps_;
};

}  // namespace tiltaro::app
