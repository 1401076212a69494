// tiltaro-art: writes the image part of the resource pack.
//   tiltaro-art images NAMES OUT_DIR DISPLAY_FONT BODY_FONT
//   tiltaro-art flags TABLE OWN_SVG_DIR ISO_SVG_DIR OUT_DIR
//   tiltaro-art sheet NAMES TABLE IMAGE_DIR BODY_FONT OUT_PNG
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "contact_sheet.hpp"
#include "flag_art.hpp"
#include "name_list.hpp"
#include "registry.hpp"

namespace fs = std::filesystem;
using namespace tiltaro::art;

namespace {

// Image names hold slashes, as in "ui/button", so a file's folder may not exist yet. Success is
// judged by the error code, because create_directories also returns false when the folder is
// already there.
bool ensureParent(const fs::path& file) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return !ec;
}

int writeImages(const std::string& namesPath, const fs::path& outDir) {
  const auto names = readNameList(namesPath);
  if (!names) {
    std::cerr << "tiltaro-art: cannot read " << namesPath << "\n";
    return 1;
  }
  const Registry registry = allImages();
  int failures = 0;
  for (const std::string& name : *names) {
    if (name.starts_with("flagsrounded/")) continue;  // made by the flags step
    const auto it = registry.find(name);
    if (it == registry.end()) {
      // An unknown name is reported and counted but does not stop the loop, so one run lists all
      // the gaps and still writes the images it can.
      std::cerr << "tiltaro-art: no drawing for image \"" << name << "\"\n";
      ++failures;
      continue;
    }
    const fs::path file = outDir / (name + ".png");
    // A new canvas for each image keeps transforms, clips and line settings from leaking into the
    // next drawing.
    Canvas canvas(it->second.width, it->second.height);
    it->second.draw(canvas);
    // The folder must come first: the || skips writing the PNG when it could not be made.
    if (!ensureParent(file) || !canvas.writePng(file.string())) {
      std::cerr << "tiltaro-art: cannot write " << file << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

int writeFlags(const std::string& tablePath, const fs::path& ownDir, const fs::path& isoDir,
               const fs::path& outDir) {
  const auto table = readFlagTable(tablePath);
  if (!table) {
    std::cerr << "tiltaro-art: cannot read " << tablePath << "\n";
    return 1;
  }
  int failures = 0;
  for (const auto& [name, code] : *table) {
    fs::path svg = ownDir / (code + ".svg");
    // A drawing in the own folder wins over the one with the same code in the ISO folder.
    if (!fs::exists(svg)) svg = isoDir / (code + ".svg");
    const fs::path file = outDir / "flagsrounded" / (name + ".png");
    std::string error;
    if (!ensureParent(file) || !renderRoundFlag(svg.string(), file.string(), error)) {
      std::cerr << "tiltaro-art: flag \"" << name << "\": " << error << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Dropping the program name puts the mode in args[0], so "images" with its four paths makes five
  // arguments.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 5 && args[0] == "images") {
    // Fonts are looked up while images are drawn, so the paths have to be set before writeImages
    // runs.
    setFontPaths(args[3], args[4]);
    return writeImages(args[1], args[2]);
  }
  if (args.size() == 5 && args[0] == "flags") return writeFlags(args[1], args[2], args[3], args[4]);
  if (args.size() == 6 && args[0] == "sheet") {
    // The sheet mode takes a single font and uses it for both roles.
    setFontPaths(args[4], args[4]);
    return writeContactSheet(args[1], args[2], args[3], args[5]) ? 0 : 1;
  }
  std::cerr << "usage: tiltaro-art images NAMES OUT_DIR DISPLAY_FONT BODY_FONT\n"
               "       tiltaro-art flags TABLE OWN_SVG_DIR ISO_SVG_DIR OUT_DIR\n"
               "       tiltaro-art sheet NAMES TABLE IMAGE_DIR BODY_FONT OUT_PNG\n";
  // Exit code 2 marks a wrong command line, while failed work returns 1.
  return 2;
}
