// Which addresses the game may post to: https anywhere, plain http only to this machine.
#pragma once

#include <string>

namespace tiltaro {

// True for "localhost", 127.0.0.0/8 and ::1 (with or without brackets).
bool isLoopbackHost(const std::string& host);

// Empty when the URL may be requested; otherwise the reason it is refused.
std::string refusalReason(const std::string& url);

}  // namespace tiltaro
