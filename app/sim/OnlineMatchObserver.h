// Watches one phone of an online match from outside, frame by frame: goals with their time and
// side, turns, overtime, the end and which end screen it shows.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

class OnlineMatchObserver {
public:
    // Call after every frame of scene 1.
    void observe(AppContext& app);
    bool started() const { return started_; }
    bool finished() const { return finished_; }
    nlohmann::json summary(AppContext& app) const;

private:
    struct Goal {
        double time;
        std::string side;
    };
    bool started_ = false;
    double startTime_ = 0.0;
    int own_ = 0, opponent_ = 0;
    bool inactive_ = false;
    int turns_ = 0;
    bool overtime_ = false;
    bool finished_ = false;
    double finishedAt_ = 0.0;
    std::vector<Goal> goals_;
};

}  // namespace tiltaro::app
