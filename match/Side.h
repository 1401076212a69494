// The two sides of a match as one phone sees it: its own player and the other side (the bot, or
// the other phone's player).
#pragma once

namespace tiltaro::match {

enum class Side { Own, Opponent };

constexpr Side other(Side side) { return side == Side::Own ? Side::Opponent : Side::Own; }

constexpr int index(Side side) { return side == Side::Own ? 0 : 1; }

}  // namespace tiltaro::match
