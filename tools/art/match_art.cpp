// What the match display draws besides the desk: the pencil aim arrow's head and its maximum
// mark, the glow behind a full power-up meter and the side-coloured power-up banners.
#include <cmath>

#include "registry.hpp"
#include "ribbon_art.hpp"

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

}  // namespace

void addMatchImages(Registry& r) {
  r["ui/aim_head"] = {64, 64, drawAimHead};
  r["ui/aim_ring"] = {64, 64, drawAimRing};
  r["ui/meter_glow"] = {96, 480, drawMeterGlow};
  r["powerups/banner_own"] = {600, 120, [](Canvas& c) {
                                drawRibbonBanner(c, lighter(kTeal, 0.3), darker(kTeal, 0.1),
                                                 darker(kTeal, 0.3));
                              }};
  r["powerups/banner_opponent"] = {600, 120, [](Canvas& c) {
                                     drawRibbonBanner(c, lighter(kCoral, 0.2), darker(kCoral, 0.1),
                                                      darker(kCoral, 0.3));
                                   }};
}

}  // namespace tiltaro::art
