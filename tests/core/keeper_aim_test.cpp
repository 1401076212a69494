/*
 * Checks the rule that turns a pivot and a target into a keeper angle limited to 30 degrees around
 * straight up or straight down. A table covers chosen directions, and a sweep around the full
 * circle confirms that the sideways gap stays empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/KeeperAim.h"

namespace {

using tiltaro::Vec2;
using tiltaro::core::keeperAim;

struct AimCase {
    const char* name;
    Vec2 target;
    float expected;
};

class KeeperAimRule : public ::testing::TestWithParam<AimCase> {};

TEST_P(KeeperAimRule, LimitsTheAngleToTheTwoSectors) {
    const Vec2 pivot{0.0f, -4.55f};
    const AimCase& c = GetParam();
    // The table holds offsets from the pivot, not positions. The offset (-1, 3) gives atan(1 / 3)
    // = 18.435 unchanged, while (2, 0) would be -90 and is moved to -150, so a level target
    // belongs to the rear sector.
    EXPECT_NEAR(keeperAim(pivot, pivot + c.target), c.expected, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, KeeperAimRule,
    ::testing::Values(AimCase{"straight below", {0.0f, -2.0f}, 180.0f},
                      AimCase{"level right", {2.0f, 0.0f}, -150.0f},
                      AimCase{"level left", {-2.0f, 0.0f}, 150.0f},
                      AimCase{"exactly ahead", {0.0f, 3.0f}, 0.0f},
                      AimCase{"ahead left within the sector", {-1.0f, 3.0f}, 18.43495f},
                      AimCase{"ahead far left limited", {-3.0f, 1.0f}, 30.0f},
                      AimCase{"ahead far right limited", {3.0f, 1.0f}, -30.0f},
                      AimCase{"behind right near the side", {3.0f, -0.5f}, -150.0f},
                      AimCase{"behind left within the sector", {-1.0f, -3.0f}, 161.56505f},
                      AimCase{"behind right within the sector", {1.0f, -3.0f}, -161.56505f}),
    [](const auto& info) {
        // Test names may contain just letters, digits and underscores, so the spaces of the
        // readable names are replaced.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(KeeperAimRule, NeverPointsSideways) {
    const Vec2 pivot{0.3f, 4.2f};
    for (int deg = 0; deg < 360; deg += 3) {
        // Sine goes to x and cosine to y, so 0 degrees is straight up and the direction runs
        // clockwise at a constant distance of 2.
        float r = deg * 0.017453292f;
        float a = keeperAim(pivot, pivot + Vec2{std::sin(r) * 2.0f, std::cos(r) * 2.0f});
        EXPECT_TRUE((a >= -30.0f && a <= 30.0f) || a >= 150.0f || a <= -150.0f)
            << "direction " << deg << " gave " << a;
    }
}

}  // namespace
