// The Lua script behind the shared lobby (SharedLobbyScript.cpp says what it keeps where).
#pragma once

namespace tiltaro::rooms {

extern const char* const kSharedLobbyScript;

}  // namespace tiltaro::rooms
