// tiltaro-sound: synthesises the sounds of the resource pack.
//   tiltaro-sound make NAMES OUT_DIR        writes OUT_DIR/<name>.wav for every listed name
//   tiltaro-sound list NAMES DIR OUT_TXT    lists every listed sound with its length
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "recipes.hpp"
#include "wav_file.hpp"

namespace fs = std::filesystem;
using namespace tiltaro::sound;

namespace {

// Returns nullopt only when the file cannot be opened; a file without names gives an empty list. A
// comment needs its # in the first column, since leading spaces are kept.
std::optional<std::vector<std::string>> readNames(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line[0] != '#') names.push_back(line);
  }
  return names;
}

RecipeBook allRecipes() {
  RecipeBook book;
  addEffectRecipes(book);
  addLoopRecipes(book);
  return book;
}

// Carries on after a failed sound, so one run reports every unknown name and unwritable file, and
// still returns 1 at the end.
int make(const std::string& namesPath, const fs::path& outDir) {
  const auto names = readNames(namesPath);
  if (!names) {
    std::cerr << "tiltaro-sound: cannot read " << namesPath << "\n";
    return 1;
  }
  const RecipeBook book = allRecipes();
  int failures = 0;
  for (const std::string& name : *names) {
    const auto it = book.find(name);
    if (it == book.end()) {
      std::cerr << "tiltaro-sound: no recipe for sound \"" << name << "\"\n";
      ++failures;
      continue;
    }
    Buffer samples = it->second.make();
    // Loops skip the fade, because dipped edges would be heard at each repeat. The fade comes
    // before normalise so that the level is set on the final shape.
    if (!it->second.loop) fadeEdges(samples, 4);
    normalise(samples, kTargetRms, kPeakCeiling);
    const fs::path file = outDir / (name + ".wav");
    std::error_code ec;
    // A name may hold a slash, such as music/menu, so the folder is derived from the full file
    // path. The error_code form reports failure without throwing, and an existing folder is no
    // error.
    fs::create_directories(file.parent_path(), ec);
    if (ec || !writeWav(file.string(), samples)) {
      std::cerr << "tiltaro-sound: cannot write " << file << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

// Measures the files on disk instead of rendering again, so it shows what make really wrote. A
// file that cannot be read gets a MISSING line, and the listing goes on but returns 1.
int list(const std::string& namesPath, const fs::path& dir, const std::string& outPath) {
  const auto names = readNames(namesPath);
  if (!names) {
    std::cerr << "tiltaro-sound: cannot read " << namesPath << "\n";
    return 1;
  }
  std::ofstream out(outPath);
  int missing = 0;
  for (const std::string& name : *names) {
    const auto wav = readWav((dir / (name + ".wav")).string());
    char line[256];
    if (!wav) {
      std::snprintf(line, sizeof line, "%-22s MISSING", name.c_str());
      ++missing;
    } else {
      const double seconds = static_cast<double>(wav->samples.size()) / wav->sampleRate;
      std::snprintf(line, sizeof line, "%-22s %7.2f s  %d Hz  peak %.2f  rms %.3f", name.c_str(),
                    seconds, wav->sampleRate, peak(wav->samples), rmsOfActive(wav->samples));
    }
    out << line << "\n";
    std::cout << line << "\n";
  }
  std::cout << "sound listing: " << outPath << "\n";
  return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name, so args[0] is the command. Wrong usage returns 2, apart from the 1
  // used for failed work.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "make") return make(args[1], args[2]);
  if (args.size() == 4 && args[0] == "list") return list(args[1], args[2], args[3]);
  std::cerr
      << "usage: tiltaro-sound make NAMES OUT_DIR\n       tiltaro-sound list NAMES DIR OUT_TXT\n";
  return 2;
}
