// What the client checks before it sends, so it never puts a message on the wire that the
// service would refuse as malformed.
#pragma once

#include <string>
#include <string_view>

#include "platform/net/NetTypes.h"

namespace tiltaro::net {

bool validName(std::string_view s, bool allowEmpty = false);
bool validText(std::string_view s);
bool validProperties(const NetProperties& props);
bool validOptions(const RoomOptions& options);
// Empty when the values can be sent, else why not.
std::string checkValues(const NetArgs& values);

}  // namespace tiltaro::net
