// Where the lobby and the relays write their lines; the process or the test picks the sink.
#pragma once

#include <functional>
#include <string_view>

namespace tiltaro::rooms {

enum class LogLevel { Info, Warning, Error };
using LogSink = std::function<void(LogLevel, std::string_view)>;

}  // namespace tiltaro::rooms
