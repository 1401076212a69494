/*
 * Takes the first usable environment variable; a relative XDG_DATA_HOME is skipped, as the XDG
 * specification requires.
 */
#include "platform/storage/DataDir.h"

#include <cstdlib>

namespace tiltaro {

std::string userDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/tiltaro";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tiltaro";
    return "./tiltaro-data";
}

}  // namespace tiltaro
