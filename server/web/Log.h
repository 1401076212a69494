// Plain-line diagnostics on stderr, safe to call from any worker thread.
// Callers never pass secrets (token, passwords, codes, sessions, conninfo).
#pragma once

#include <string_view>

namespace tiltaro::web::log {

enum class Level { Info, Warning, Error };

void write(Level level, std::string_view message);
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warning(std::string_view m) { write(Level::Warning, m); }
inline void error(std::string_view m) { write(Level::Error, m); }

// Messages below this level are dropped (tests keep the output quiet).
void setMinimumLevel(Level level);

}  // namespace tiltaro::web::log
