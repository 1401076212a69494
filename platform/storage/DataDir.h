// The per-user folder where the game keeps its preferences and credential file.
#pragma once

#include <string>

namespace tiltaro {

// $XDG_DATA_HOME/tiltaro, else $HOME/.local/share/tiltaro, else ./tiltaro-data.
std::string userDataDir();

}  // namespace tiltaro
