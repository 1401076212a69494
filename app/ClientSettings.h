// Deployment values of the game client (backend address and token, room service, ad identifiers,
// probe address, store package) from one TOML file over the compiled-in defaults.
#pragma once

#include <string>

namespace tiltaro {
class Log;
}
namespace tiltaro::core {
struct Vars;
}

namespace tiltaro::app {

// Default location: $XDG_CONFIG_HOME/tiltaro/settings.toml (or ~/.config/...). A missing file is
// fine; an unreadable one is logged and the defaults stay. Secrets are never logged.
std::string defaultSettingsPath();
void loadClientSettings(const std::string& path, core::Vars& vars, Log& log);

}  // namespace tiltaro::app
