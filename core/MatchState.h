// How a running match stands, whatever the mode: what its meters, reels, banners and end screens
// read instead of asking a mode's shot controller. The match manager of the scene lends it to
// the app context's registry (registry().find<core::IMatchState>()).
#pragma once

#include <string>

namespace tiltaro::core {

// The player of this device and the other side (the bot, or the other phone).
enum class Side { Own, Opponent };

inline Side other(Side side) { return side == Side::Own ? Side::Opponent : Side::Own; }

class IMatchState {
public:
    virtual ~IMatchState() = default;

    virtual float goals(Side side) const = 0;
    // The side whose turn it is to shoot.
    virtual Side shooter() const = 0;
    virtual bool overtime() const = 0;
    virtual bool finished() const = 0;
    // Rating the player gains with a win (whole number).
    virtual float ratingGain() const = 0;

    // The power-up a side's full meter has rolled, waiting for that side's next turn.
    virtual bool powerUpWaiting(Side side) const = 0;
    // Name of the side's last rolled power-up ("DoubleShot", "BotPenalty", ...); kept after it
    // was spent, since the turn it was applied in still reads it.
    virtual const std::string& powerUpName(Side side) const = 0;
};

}  // namespace tiltaro::core
