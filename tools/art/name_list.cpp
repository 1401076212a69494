/*
 * Turns line-based text files into vectors that keep the file's order and any duplicates. Both
 * readers go line by line and use the same trimming to drop blank and comment lines. An empty
 * optional means failure, while a file without entries gives an empty vector.
 */
#include "name_list.hpp"

#include <fstream>

namespace tiltaro::art {
namespace {

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  // Without this exit, substr would throw on a line of nothing but whitespace.
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<std::vector<std::string>> readNameList(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    const std::string t = trimmed(line);
    if (!t.empty() && t[0] != '#') names.push_back(t);
  }
  return names;
}

std::optional<std::vector<std::pair<std::string, std::string>>> readFlagTable(
    const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (trimmed(line).empty() || trimmed(line)[0] == '#') continue;
    const auto tab = line.find('\t');
    // One row without a tab rejects the whole table.
    if (tab == std::string::npos) return std::nullopt;
    rows.emplace_back(trimmed(line.substr(0, tab)), trimmed(line.substr(tab + 1)));
  }
  return rows;
}

}  // namespace tiltaro::art
