// The headless runner's online mode: two phones and the in-process room service in one process,
// both phones played by the automatic player, and a JSON summary of both sides with what each
// phone's connection carried.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/AutoPlayer.h"
#include "app/sim/MatchSetup.h"

namespace tiltaro::app {

struct OnlineSimShot {
    double time;       // seconds since the first phone entered the scene; negative: the last frame
    std::string path;  // each phone's picture gets "-first" or "-second" before the extension
};

struct OnlineSimOptions {
    double seconds = 200.0;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::string resources;
    AutoPlayerSkill skill{0.8f, 0.3f};
    bool untilFinished = false;
    std::optional<Account> account;  // the first phone's; the second plays a like account
    std::vector<OnlineSimShot> shots;
    int width = 900, height = 1600;
    bool quiet = false;
};

// Runs the match, prints the summary on stdout; the process exit code.
int runOnlineSim(const OnlineSimOptions& options);

}  // namespace tiltaro::app
