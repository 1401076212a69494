// The two ends of the desk in an online match. The room's first player defends the goal at the
// bottom of the desk and shoots first; the second player defends the top goal and sees the desk
// turned by 180 degrees, so each player has the own goal at the bottom of the screen.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::online {

enum class DeskEnd { Bottom, Top };

// The end of the local player's goal.
DeskEnd ownEnd(AppContext& app);
// The number of the player whose goal lies at `end`; 0 while that player is not in the room.
int playerAt(AppContext& app, DeskEnd end);
// Whether the player of `end` defends now (the other player shoots).
bool defendsNow(AppContext& app, DeskEnd end);

}  // namespace tiltaro::online
