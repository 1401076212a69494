// Picks where the saved credential lives: the Secret Service when one is reachable, else a
// user-only file in the data folder.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/Preferences.h"

namespace tiltaro {

std::unique_ptr<ICredentialStore> makeCredentialStore(const std::string& dataDir, Log& log);

}  // namespace tiltaro
