#include "platform/engine/Random.h"

namespace tiltaro {

float Random::rangeFloat(float a, float b) {
    // 24 bits give every float step of [0, 1] with both ends included.
    constexpr uint32_t kSteps = (1u << 24);
    uint32_t n = next() % (kSteps + 1);
    float t = static_cast<float>(n) / static_cast<float>(kSteps);
    return a + (b - a) * t;
}

int Random::rangeInt(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(a + static_cast<int64_t>(d(engine_)));
}

}  // namespace tiltaro
