// Where the match model draws its random numbers: the app's one random source in the game, a
// scripted one in tests. The two kinds of draw must not be mixed up.
#pragma once

namespace tiltaro::match {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A float in [a, b], both ends reachable.
    virtual float range(float a, float b) = 0;
    // An integer from a to b - 1.
    virtual int integer(int a, int b) = 0;
};

}  // namespace tiltaro::match
