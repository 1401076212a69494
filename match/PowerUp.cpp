/*
 * Rolls a power-up and translates between power-ups, names and banners. One table serves all the
 * translations, read by index in one direction and searched in the other.
 */
#include "match/PowerUp.h"

#include <array>
#include <cmath>

#include "match/RandomSource.h"

namespace tiltaro::match {

namespace {

struct Entry {
    PowerUp powerUp;
    std::string_view name;
    std::string_view banner;
};

// Rows must stand in the enum's order, because entry() uses the enum value as the index.
constexpr std::array<Entry, 3> kPowerUps{{
    {PowerUp::DoubleShot, "DoubleShot", "Double Shot!!"},
    {PowerUp::Penalty, "Penalty", "Counter Attack!!"},
    {PowerUp::FreezeKeeper, "FreezeKeeper", "Keeper Frozen!!"},
}};

const Entry& entry(PowerUp p) { return kPowerUps[static_cast<size_t>(p)]; }

}  // namespace

PowerUp rollPowerUp(RandomSource& random) {
    // A draw of 1.4 rounds up to 2, the penalty. Starting above 0 keeps 0 out, which would fall
    // through to FreezeKeeper.
    const float c = std::ceil(random.range(0.1f, 3.0f));
    return c == 1.0f ? PowerUp::DoubleShot : c == 2.0f ? PowerUp::Penalty : PowerUp::FreezeKeeper;
}

std::string_view nameOf(PowerUp powerUp) { return entry(powerUp).name; }
std::string_view bannerOf(PowerUp powerUp) { return entry(powerUp).banner; }

std::optional<PowerUp> powerUpNamed(std::string_view name) {
    for (const Entry& e : kPowerUps)
        if (e.name == name) return e.powerUp;
    // Only an exact match counts, case included.
    return std::nullopt;
}

std::optional<PowerUp> powerUpOfBanner(std::string_view banner) {
    for (const Entry& e : kPowerUps)
        if (e.banner == banner) return e.powerUp;
    return std::nullopt;
}

}  // namespace tiltaro::match
