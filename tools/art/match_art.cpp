// What the match display draws besides the desk: the pencil aim arrow's head and its maximum
// mark, the glow behind a full power-up meter and the side-coloured power-up banners.
#include <cmath>

#include "registry.hpp"

namespace tiltaro::art {
namespace {

// Drawn white, so the game tints them: graphite while aiming, warm red at full power.
void drawAimHead(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // A pencil-drawn arrowhead pointing up: two strokes pressed hard, a lighter fill between.
  cairo_move_to(cr, 32, 6);
  cairo_line_to(cr, 58, 56);
  cairo_line_to(cr, 32, 44);
  cairo_line_to(cr, 6, 56);
  cairo_close_path(cr);
  setColor(cr, hex(0xFFFFFF), 0.75);
  cairo_fill_preserve(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 5);
  setColor(cr, hex(0xFFFFFF));
  cairo_stroke(cr);
}

// A pencil ring with a gap at every quarter: where full power ends.
void drawAimRing(Canvas& cv) {
  cairo_t* cr = cv.cr();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 5);
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 32, 32, 25, a + 0.25, a + M_PI / 2 - 0.25);
  }
  setColor(cr, hex(0xFFFFFF));
  cairo_stroke(cr);
}

// A soft rounded glow, brightest along the middle, for a full meter.
void drawMeterGlow(Canvas& cv) {
  cairo_t* cr = cv.cr();
  for (int i = 0; i < 10; ++i) {
    const double inset = i * 3.0;
    roundedRect(cr, inset, inset, 96 - 2 * inset, 480 - 2 * inset, 48 - inset);
    setColor(cr, hex(0xFFFFFF), 0.1);
    cairo_fill(cr);
  }
}

void drawBanner(Canvas& cv, Rgb light, Rgb dark, Rgb ends) {
  cairo_t* cr = cv.cr();
  auto tails = [](cairo_t* c) {
    for (double s : {-1.0, 1.0}) {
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

}  // namespace

void addMatchImages(Registry& r) {
  r["ui/aim_head"] = {64, 64, drawAimHead};
  r["ui/aim_ring"] = {64, 64, drawAimRing};
  r["ui/meter_glow"] = {96, 480, drawMeterGlow};
  r["powerups/banner_own"] = {600, 120, [](Canvas& c) {
                                drawBanner(c, lighter(kTeal, 0.3), darker(kTeal, 0.1),
                                           darker(kTeal, 0.3));
                              }};
  r["powerups/banner_opponent"] = {600, 120, [](Canvas& c) {
                                     drawBanner(c, lighter(kCoral, 0.2), darker(kCoral, 0.1),
                                                darker(kCoral, 0.3));
                                   }};
}

}  // namespace tiltaro::art
