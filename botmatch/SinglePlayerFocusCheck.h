// Forfeits the bot match when the player leaves the app for too long.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/engine/Component.h"

namespace tiltaro::botmatch {

class SinglePlayerFocusCheck : public Component {
public:
    static SinglePlayerFocusCheck* Instance(AppContext& app);

    // Whole seconds since 1970 at the last departure (0 before the first) and return.
    int64_t awayTime() const { return awayTime_; }
    int64_t comebackTime() const { return comebackTime_; }

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

    void RecordTime();
    void CheckTime();
    void Disconnect();

private:
    int64_t secondsSinceEpoch() const;

    int64_t awayTime_ = 0;
    int64_t comebackTime_ = 0;
    std::chrono::system_clock::time_point epochStart_{};
};

}  // namespace tiltaro::botmatch
