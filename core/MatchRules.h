// The match model on the engine: its rules from the tuning values of the app context, and the
// app's random source as the model's.
#pragma once

#include "match/RandomSource.h"
#include "match/Rules.h"

namespace tiltaro {
class Random;
}

namespace tiltaro::core {

struct Vars;

// The model's defaults with the tuning values the backend or a test may have replaced.
match::Rules matchRules(const Vars& vars);

class MatchRandom : public match::RandomSource {
public:
    explicit MatchRandom(Random& random) : random_(random) {}
    float range(float a, float b) override;
    int integer(int a, int b) override;

private:
    Random& random_;
};

}  // namespace tiltaro::core
