// The one random source of an app context. The game draws in two kinds that must not be mixed up:
// a float in [a, b] with both ends included, and an integer from a to b - 1.
#pragma once

#include <cstdint>
#include <random>

namespace tiltaro {

class Random {
public:
    explicit Random(uint64_t seed = 0x7117a40) : engine_(seed) {}

    void seed(uint64_t s) { engine_.seed(s); }
    // Uniform float in [a, b], both ends reachable.
    float rangeFloat(float a, float b);
    // Uniform integer in [a, b); returns a when b <= a.
    int rangeInt(int a, int b);
    uint32_t next() { return static_cast<uint32_t>(engine_()); }

private:
    std::mt19937 engine_;
};

}  // namespace tiltaro
