// "tiltaro-web admin ...": sets the two system switches, publishes versions, prints keys.
#pragma once

#include <optional>
#include <ostream>

#include "Settings.h"
#include "Storage.h"

namespace tiltaro::web {

// `cl.positional` starts with "admin". Returns the process exit code.
int runAdmin(const CommandLine& cl, Storage& storage, std::ostream& out, std::ostream& err);
// The commands about the room proof key, which need no database; nothing for any other.
std::optional<int> runKeyAdmin(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace tiltaro::web
