// "tiltaro-web admin ...": sets the two system switches and publishes versions.
#pragma once

#include <ostream>

#include "Settings.h"
#include "Storage.h"

namespace tiltaro::web {

// `cl.positional` starts with "admin". Returns the process exit code.
int runAdmin(const CommandLine& cl, Storage& storage, std::ostream& out, std::ostream& err);

}  // namespace tiltaro::web
