// The three power-ups a full meter rolls, the roll itself and the banner each one shows.
#pragma once

#include <optional>
#include <string_view>

namespace tiltaro::match {

class RandomSource;

enum class PowerUp { DoubleShot, Penalty, FreezeKeeper };

// c = the ceiling of a float in [0.1, 3]: 1 the double shot, 2 the penalty, 3 the frozen keeper,
// so the double shot comes 0.9 times in 2.9 and each of the others once in 2.9.
PowerUp rollPowerUp(RandomSource& random);

// "DoubleShot", "Penalty", "FreezeKeeper": the names both phones and the operations use.
std::string_view nameOf(PowerUp powerUp);
std::optional<PowerUp> powerUpNamed(std::string_view name);

// "Double Shot!!", "Counter Attack!!", "Keeper Frozen!!".
std::string_view bannerOf(PowerUp powerUp);
std::optional<PowerUp> powerUpOfBanner(std::string_view banner);

}  // namespace tiltaro::match
