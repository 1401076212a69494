// Build step: turns the roster table file into a C++ source holding a constant array.
// Usage: tiltaro_embed_roster <roster.tsv> <output.cpp> [expected-row-count]
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "RosterTsv.h"

namespace {

// Octal escapes take at most three digits, so a following character can never join them.
std::string cppLiteral(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out += escaped;
    }
  }
  return out + "\"";
}

int fail(const std::string& file, std::size_t line, const std::string& message) {
  std::cerr << file;
  if (line > 0) std::cerr << ':' << line;
  std::cerr << ": error: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: " << argv[0] << " <roster.tsv> <output.cpp> [expected-row-count]\n";
    return 2;
  }
  const std::string input = argv[1];
  std::ifstream in(input, std::ios::binary);
  if (!in) return fail(input, 0, "cannot open the roster table");
  std::ostringstream content;
  content << in.rdbuf();

  const tiltaro::tools::RosterTsvResult parsed = tiltaro::tools::parseRosterTsv(content.str());
  if (parsed.error) return fail(input, parsed.error->line, parsed.error->message);

  if (argc == 4) {
    const std::string_view wanted = argv[3];
    std::size_t expected = 0;
    const auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), expected);
    if (ec != std::errc{} || end != wanted.data() + wanted.size()) {
      std::cerr << "expected-row-count must be a whole number, got '" << wanted << "'\n";
      return 2;
    }
    if (parsed.rows.size() != expected) {
      return fail(input, 0,
                  "expected " + std::to_string(expected) + " rows, found " +
                      std::to_string(parsed.rows.size()));
    }
  }

  std::ostringstream out;
  out << "// Generated from " << input << " by tiltaro_embed_roster. Do not edit.\n"
      << "#include \"RosterData.h\"\n\n"
      << "namespace tiltaro::botmatch::detail {\n\nnamespace {\n\n"
      << "constexpr EmbeddedRosterRow kRows[] = {\n";
  for (const auto& row : parsed.rows) {
    out << "    {" << cppLiteral(row[0]) << ", " << cppLiteral(row[1]) << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
      << "const std::span<const EmbeddedRosterRow> embeddedRoster{kRows};\n\n"
      << "}  // namespace tiltaro::botmatch::detail\n";

  const std::string output = argv[2];
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << out.str();
  file.close();
  if (!file) return fail(output, 0, "cannot write the generated source");
  return 0;
}
