/*
 * Checks a roster table line by line and cuts it into nickname and country cells, stopping at the
 * first fault. parseRosterTsv turns away a byte order mark and empty content, then hands each line
 * to lineFault, which runs the UTF-8 check and counts the tabs before the line is split. A result
 * carries either rows or an error, not both, so callers test the error first.
 */
#include "RosterTsv.h"

namespace tiltaro::tools {

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone lets some bad forms through: E0 80 80 decodes to 0, below the 0x800 that
    // three bytes must reach, and ED A0 80 decodes to the surrogate 0xD800.
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

namespace {

std::optional<std::string> lineFault(std::string_view line) {
  if (line.empty()) return "empty line; every row needs a nickname and a country";
  if (!isValidUtf8(line)) return "invalid UTF-8";
  if (line.find('\r') != std::string_view::npos) {
    return "carriage return found; the file must use LF line endings";
  }
  std::size_t columns = 1;
  for (char c : line) {
    if (c == '\t') {
      ++columns;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return "control character in a cell";
    }
  }
  if (columns != 2) {
    return "expected 2 tab-separated columns (nickname, country), found " + std::to_string(columns);
  }
  // Exactly one tab is left at this point, so the search succeeds, and a tab at either edge means
  // an empty cell.
  const std::size_t tab = line.find('\t');
  if (tab == 0) return "empty nickname cell";
  if (tab + 1 == line.size()) return "empty country cell";
  return std::nullopt;
}

}  // namespace

RosterTsvResult parseRosterTsv(std::string_view content) {
  RosterTsvResult result;
  if (content.starts_with("\xEF\xBB\xBF")) {
    result.error = RosterTsvError{1, "byte order mark found; save the file as UTF-8 without BOM"};
    return result;
  }
  if (content.empty()) {
    result.error = RosterTsvError{0, "the file holds no rows"};
    return result;
  }
  std::size_t start = 0;
  std::size_t lineNumber = 0;
  while (start < content.size()) {
    ++lineNumber;
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = content.substr(start, end - start);
    if (auto fault = lineFault(line)) {
      result.rows.clear();
      result.error = RosterTsvError{lineNumber, std::move(*fault)};
      return result;
    }
    const std::size_t tab = line.find('\t');
    result.rows.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
    // After a final newline start equals the size, so no blank last row is seen; without one it
    // lands one past the size and the loop still ends.
    start = end + 1;
  }
  return result;
}

}  // namespace tiltaro::tools
