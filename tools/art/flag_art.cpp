/*
 * Turns an SVG file into a round PNG badge: librsvg draws it under a circular cairo clip, a gloss
 * is laid over it, and an ink ring covers the edge. Load, render and write failures each return
 * false with the path in the error text. Writing comes last, so a failed load or render leaves
 * pngPath untouched.
 */
#include "flag_art.hpp"

#include <cmath>

#include <librsvg/rsvg.h>

#include "paint.hpp"

namespace tiltaro::art {

bool renderRoundFlag(const std::string& svgPath, const std::string& pngPath, std::string& error) {
  GError* gerr = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(svgPath.c_str(), &gerr);
  if (!handle) {
    error = svgPath + ": " + (gerr ? gerr->message : "cannot read");
    if (gerr) g_error_free(gerr);
    return false;
  }
  double w = 4, h = 3;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
    w = 4;
    h = 3;
  }
  Canvas cv(kFlagSize, kFlagSize);
  cairo_t* cr = cv.cr();
  // r is 46, so a 4 by 3 flag is scaled by 92 / 3 to about 122.7 by 92. Only the ratio of w to h
  // matters, which is why 4 and 3 can stand in for a missing size.
  const double c = kFlagSize / 2.0, r = c - 2.0;
  // Scale so the flag covers the circle, keeping its centre; wide flags lose their ends.
  const double scale = (2 * r) / std::min(w, h);
  RsvgRectangle viewport{c - w * scale / 2, c - h * scale / 2, w * scale, h * scale};
  cairo_save(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_clip(cr);
  setColor(cr, hex(0xFFFFFF));
  cairo_paint(cr);
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerr);
  g_object_unref(handle);
  if (!ok) {
    error = svgPath + ": " + (gerr ? gerr->message : "cannot render");
    if (gerr) g_error_free(gerr);
    return false;
  }
  // One gentle gloss from the top-left, a little depth at the bottom-right.
  cairo_pattern_t* gloss = cairo_pattern_create_linear(c - r, c - r, c + r, c + r);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.22);
  cairo_pattern_add_color_stop_rgba(gloss, 0.5, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 0, 0, 0.1, 0.18);
  cairo_set_source(cr, gloss);
  cairo_paint(cr);
  cairo_pattern_destroy(gloss);
  cairo_restore(cr);
  // The ring waits for the restore, since the clip would cut off its outer half.
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2.0);
  setColor(cr, kInk);
  cairo_stroke(cr);
  if (!cv.writePng(pngPath)) {
    error = pngPath + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace tiltaro::art
