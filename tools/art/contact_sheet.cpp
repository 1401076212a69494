/*
 * Tiles the pack's PNG files onto one labelled sheet and reports those that could not be loaded.
 * The image list and the flag table are merged without duplicates, then split into a grid of large
 * cells and, below it, a grid of small flag cells. The sheet's size follows from the row counts,
 * so both lists must be complete before the canvas is created. A file that fails to load gets a
 * red cell and the sheet is still written, but the result is then false.
 */
#include "contact_sheet.hpp"

#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

#include "name_list.hpp"
#include "paint.hpp"

namespace tiltaro::art {

bool writeContactSheet(const std::string& namesPath, const std::string& flagTablePath,
                       const std::string& imageDir, const std::string& outPng) {
  const auto names = readNameList(namesPath);
  const auto flags = readFlagTable(flagTablePath);
  if (!names || !flags) {
    std::cerr << "tiltaro-art: cannot read the name lists\n";
    return false;
  }
  std::vector<std::string> all;
  std::set<std::string> seen;
  for (const auto& n : *names)
    if (seen.insert(n).second) all.push_back(n);
  // The table holds bare flag names, so the folder prefix is added before the duplicate check; a
  // flag already in the image list is not placed twice.
  for (const auto& [n, code] : *flags)
    if (seen.insert("flagsrounded/" + n).second) all.push_back("flagsrounded/" + n);

  // Big images get wide cells, flags small ones, so the sheet stays readable.
  const int cell = 220, small = 110, label = 28;
  std::vector<std::string> big, tiny;
  for (const auto& n : all) (n.starts_with("flagsrounded/") ? tiny : big).push_back(n);
  // This gives 12 * 220 / 110 = 24 small columns, so both grids fill the same 2640 pixels.
  const int cols = 12, smallCols = cols * cell / small;
  // Rounds up: 13 images need (13 + 11) / 12 = 2 rows, and none need 0.
  const int bigRows = (static_cast<int>(big.size()) + cols - 1) / cols;
  const int smallRows = (static_cast<int>(tiny.size()) + smallCols - 1) / smallCols;
  const int width = cols * cell,
            height = bigRows * (cell + label) + smallRows * (small + label) + 20;

  Canvas sheet(width, height);
  cairo_t* cr = sheet.cr();
  setColor(cr, hex(0x3A3A4A));
  cairo_paint(cr);
  int missing = 0;
  auto place = [&](const std::string& name, int x, int y, int size) {
    // Checkerboard behind shows transparency.
    for (int i = 0; i < size / 10; ++i)
      for (int j = 0; j < size / 10; ++j) {
        cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
        setColor(cr, ((i + j) & 1) ? hex(0x9A9AA8) : hex(0xB8B8C4));
        cairo_fill(cr);
      }
    const std::string path = imageDir + "/" + name + ".png";
    // On failure cairo returns a surface in an error state, not null, so the status decides and
    // destroying it is valid in both branches.
    cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
      const double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
      // The smaller ratio keeps the proportions with a 4 pixel margin. Small images are enlarged:
      // 128 pixels in a 220 cell scale by 212 / 128, about 1.66.
      const double s = std::min((size - 8) / w, (size - 8) / h);
      cairo_save(cr);
      cairo_translate(cr, x + (size - w * s) / 2, y + (size - h * s) / 2);
      cairo_scale(cr, s, s);
      cairo_set_source_surface(cr, img, 0, 0);
      // The filter belongs to the source pattern, so it must be set after the source.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    } else {
      ++missing;
      std::cerr << "tiltaro-art: missing " << path << "\n";
      cairo_rectangle(cr, x, y, size, size);
      setColor(cr, hex(0xFF0000), 0.6);
      cairo_fill(cr);
    }
    cairo_surface_destroy(img);
    const std::string shown = name.starts_with("flagsrounded/") ? name.substr(13) : name;
    cairo_set_font_face(cr, bodyFont());
    cairo_set_font_size(cr, size > 150 ? 14 : 10);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, shown.c_str(), &ext);
    // A name wider than its cell starts 2 pixels in and runs over to the right, so its beginning
    // stays readable.
    cairo_move_to(cr, x + std::max(2.0, (size - ext.x_advance) / 2), y + size + 16);
    setColor(cr, hex(0xFFF8E7));
    cairo_show_text(cr, shown.c_str());
  };
  for (size_t i = 0; i < big.size(); ++i)
    place(big[i], static_cast<int>(i % cols) * cell, static_cast<int>(i / cols) * (cell + label),
          cell);
  const int top = bigRows * (cell + label) + 10;
  for (size_t i = 0; i < tiny.size(); ++i)
    place(tiny[i], static_cast<int>(i % smallCols) * small,
          top + static_cast<int>(i / smallCols) * (small + label), small);
  if (!sheet.writePng(outPng)) return false;
  std::cout << "contact sheet: " << outPng << " (" << all.size() << " images, " << missing
            << " missing)\n";
  return missing == 0;
}

}  // namespace tiltaro::art
