// Plain-line diagnostics on stderr with a UTC time and a level, safe from any thread.
#pragma once

#include <string_view>

#include "core/CoreLog.h"

namespace tiltaro::rooms::log {

void write(LogLevel level, std::string_view message);
inline void info(std::string_view m) { write(LogLevel::Info, m); }
inline void warning(std::string_view m) { write(LogLevel::Warning, m); }
inline void error(std::string_view m) { write(LogLevel::Error, m); }

}  // namespace tiltaro::rooms::log
