// Forfeits the bot match when the player leaves the app for too long.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/engine/Component.h"

namespace tiltaro::botmatch {

class SingePlayerFocusCheck : public Component {
public:
    int64_t AwayTimeInSeconds = 0;
    int64_t ComebackTimeInSeconds = 0;
    std::chrono::system_clock::time_point epochStart{};

    static SingePlayerFocusCheck* Instance(AppContext& app);

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

    void RecordTime();
    void CheckTime();
    void Disconnect();

private:
    int64_t secondsSinceEpoch() const;
};

}  // namespace tiltaro::botmatch
