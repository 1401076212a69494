/*
 * Paints the banner from back to front: one shadow for the whole outline, then the tails, the
 * plate, the sheen and the stars. Positions are fixed, so the canvas must be 600 x 120.
 */
#include "ribbon_art.hpp"

namespace tiltaro::art {

void drawRibbonBanner(Canvas& cv, Rgb light, Rgb dark, Rgb ends) {
  cairo_t* cr = cv.cr();
  auto tails = [](cairo_t* c) {
    for (double s : {-1.0, 1.0}) {
      // The sign mirrors the tail about x = 300: the left one runs from 50 out to 8, the right one
      // from 550 to 592.
      const double x0 = 300 + s * 250, x1 = 300 + s * 292;
      cairo_move_to(c, x0, 30);
      cairo_line_to(c, x1, 30);
      cairo_line_to(c, x1 - s * 18, 64);
      cairo_line_to(c, x1, 98);
      cairo_line_to(c, x0, 98);
      cairo_close_path(c);
    }
  };
  auto plate = [](cairo_t* c) { roundedRect(c, 30, 14, 540, 84, 22); };
  dropShadow(
      cr,
      [&](cairo_t* c) {
        tails(c);
        plate(c);
      },
      4, 6, 8, 0.45);
  cairo_new_path(cr);
  tails(cr);
  cairo_set_line_width(cr, 6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  setColor(cr, ends);
  cairo_fill(cr);
  cairo_new_path(cr);
  // The plate spans 30 to 570 and so hides the inner ends of the tails.
  plate(cr);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, 0, 14, 0, 98, light, dark);
  cairo_fill(cr);
  roundedRect(cr, 44, 22, 512, 26, 13);
  setColor(cr, hex(0xFFFFFF), 0.25);
  cairo_fill(cr);
  for (double x : {58.0, 542.0}) {
    star(cr, x, 56, 11, 5, 5);
    setColor(cr, hex(0xFFE066));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, kInk);
    cairo_stroke(cr);
  }
}

}  // namespace tiltaro::art
