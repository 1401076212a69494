// Where the lobby and the relays write their lines; the process or the test picks the sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tiltaro::rooms {

enum class LogLevel { Info, Warning, Error };
using LogSink = std::function<void(LogLevel, std::string_view)>;

// Client text made safe for one log line: control characters become '?', long text is cut.
std::string printable(std::string_view text, std::size_t max = 64);

}  // namespace tiltaro::rooms
