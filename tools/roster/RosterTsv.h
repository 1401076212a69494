// Reading of the roster table file: one row per line, a nickname and a country
// separated by one tab, UTF-8 text. The build embeds the file through this reader,
// so a malformed file stops the build instead of shipping a broken roster.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiltaro::tools {

struct RosterTsvError {
  std::size_t line = 0;  // 1-based; 0 when the fault concerns the whole file
  std::string message;
};

struct RosterTsvResult {
  std::vector<std::array<std::string, 2>> rows;
  std::optional<RosterTsvError> error;
};

// Parses the whole file content. A final newline is optional; blank lines,
// carriage returns, control characters and invalid UTF-8 are faults.
RosterTsvResult parseRosterTsv(std::string_view content);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);

}  // namespace tiltaro::tools
