// Things on the desk: the coin, the battery collectible, the goal sign and the ice.
#include <cmath>
#include <string>

#include "registry.hpp"

namespace tiltaro::art {
namespace {

// Works in plain pixels for a 64 by 64 canvas. The disc is stroked before it is filled, so the
// fill hides the inner half of the outline and 1.25 px remains outside.
void drawCoin(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const double c = 31, r = 27.5;
  auto disc = [&](cairo_t* x) { cairo_arc(x, c, c, r, 0, 2 * M_PI); };
  dropShadow(cr, disc, 2.5, 3, 4, 0.45);
  cairo_new_path(cr);
  disc(cr);
  setLineWidthPx(cr, 2.5);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, c - r, c - r, c + r, c + r, hex(0xEEF1F5), hex(0x9AA1AD));
  cairo_fill(cr);
  // Face inside the rim, lit from the top-left.
  cairo_arc(cr, c, c, r - 5, 0, 2 * M_PI);
  linearGradient(cr, c - r, c - r, c + r, c + r, hex(0xFFFFFF), hex(0xC4CAD3));
  cairo_fill_preserve(cr);
  setLineWidthPx(cr, 1.5);
  setColor(cr, hex(0x7D8593));
  cairo_stroke(cr);
  // Rim reeding.
  for (int i = 0; i < 36; ++i) {
    // One tick every 10 degrees, from radius 23.3 to 26.7, which keeps them between the inner face
    // at 22.5 and the edge at 27.5.
    const double a = i * 2 * M_PI / 36;
    cairo_move_to(cr, c + (r - 4.2) * std::cos(a), c + (r - 4.2) * std::sin(a));
    cairo_line_to(cr, c + (r - 0.8) * std::cos(a), c + (r - 0.8) * std::sin(a));
  }
  setLineWidthPx(cr, 1);
  setColor(cr, hex(0x7D8593), 0.6);
  cairo_stroke(cr);
  // Embossed star: a light edge up-left, a dark edge down-right.
  star(cr, c + 0.8, c + 1.0, 12.5, 5.4, 5);
  setColor(cr, hex(0x8A92A0), 0.9);
  cairo_fill(cr);
  star(cr, c - 0.6, c - 0.6, 12.5, 5.4, 5);
  setColor(cr, hex(0xFFFFFF));
  cairo_fill(cr);
  // The last star covers the two shifted copies except for thin slivers, and those make the
  // relief. It has to be drawn after them.
  star(cr, c, c, 12.5, 5.4, 5);
  linearGradient(cr, c - 12, c - 12, c + 12, c + 12, hex(0xCDD2DA), hex(0x959DAA));
  cairo_fill(cr);
  // Specular glint.
  ellipse(cr, c - 11, c - 12, 6, 3);
  setColor(cr, hex(0xFFFFFF), 0.75);
  cairo_fill(cr);
}

// Adds the outline to the path and leaves the painting to the caller. s is the full height and the
// width is 0.56 s, so the battery's 44 gives a bolt 44 px high and about 24.6 px wide.
void bolt(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx + 0.15 * s, cy - 0.5 * s);
  cairo_line_to(cr, cx - 0.28 * s, cy + 0.08 * s);
  cairo_line_to(cr, cx - 0.02 * s, cy + 0.08 * s);
  cairo_line_to(cr, cx - 0.15 * s, cy + 0.5 * s);
  cairo_line_to(cr, cx + 0.28 * s, cy - 0.1 * s);
  cairo_line_to(cr, cx + 0.02 * s, cy - 0.1 * s);
  cairo_close_path(cr);
}

// level is the number of lit bars: 0 lights none and 4 lights all of them.
void drawBattery(Canvas& cv, int level) {
  cairo_t* cr = cv.cr();
  const double w = cv.width(), h = cv.height();  // 77 x 102
  const double bx = 10, by = 16, bw = w - 24, bh = h - 26;
  // The terminal overlaps the case by 4 px, so both get one shared outline. It is painted again in
  // light grey after the dark fill.
  auto body = [&](cairo_t* c) {
    roundedRect(c, bx, by, bw, bh, 10);
    roundedRect(c, bx + bw / 2 - 10, by - 8, 20, 12, 4);
  };
  dropShadow(cr, body, 3, 4, 6, 0.45);
  cairo_new_path(cr);
  body(cr);
  setLineWidthPx(cr, 6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, bx, 0, bx + bw, 0, hex(0x4A4E69), hex(0x2B2D42));
  cairo_fill(cr);
  roundedRect(cr, bx + bw / 2 - 10, by - 8, 20, 12, 4);
  setColor(cr, hex(0xC9CED6));
  cairo_fill(cr);
  // Four charge bars from the bottom; lit bars glow green-yellow.
  const double gap = 3.5, inner = 6;
  // For a 102 px high image bh is 76, so barH is (76 - 12 - 10.5) / 4 = 13.375. The lowest bar
  // starts at y = 72.625 and the top one at 22, exactly inner below the top of the case.
  const double barH = (bh - 2 * inner - 3 * gap) / 4;
  for (int i = 0; i < 4; ++i) {
    const double y = by + bh - inner - (i + 1) * barH - i * gap;
    roundedRect(cr, bx + inner, y, bw - 2 * inner, barH, 3);
    if (i < level) {
      linearGradient(cr, 0, y, 0, y + barH, hex(0xB8F34A), hex(0x4CC94C));
    } else {
      setColor(cr, hex(0x1B1B2F), 0.75);
    }
    cairo_fill(cr);
  }
  bolt(cr, w / 2 - 1, by + bh / 2, 44);
  setLineWidthPx(cr, 3);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, 0, by, 0, by + bh, hex(0xFFF27A), hex(0xFFB020));
  cairo_fill(cr);
  roundedRect(cr, bx + 4, by + 4, 6, bh * 0.5, 3);
  setColor(cr, hex(0xFFFFFF), 0.3);
  cairo_fill(cr);
}

void drawGoalSign(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const double w = cv.width(), h = cv.height(), cx = w / 2, cy = h / 2;
  // Burst behind the word, squashed to the sign's shape.
  auto burst = [cx, cy](cairo_t* c) {
    cairo_save(c);
    cairo_translate(c, cx, cy);
    cairo_scale(c, 1.0, 0.47);
    star(c, 0, 0, 236, 170, 16, 0.1);
    cairo_restore(c);
  };
  dropShadow(cr, burst, 6, 8, 10, 0.4);
  cairo_new_path(cr);
  burst(cr);
  setLineWidthPx(cr, 6);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  radialGradient(cr, cx, cy, 20, 250, hex(0xFFE066), hex(0xFF8C42));
  cairo_fill(cr);
  // Rays.
  for (int i = 0; i < 16; ++i) {
    // The 16 steps and the 0.1 match the values given to the burst's star, so change them
    // together.
    const double a = i * 2 * M_PI / 16 + 0.1;
    cairo_move_to(cr, cx + 60 * std::cos(a), cy + 30 * std::sin(a));
    cairo_line_to(cr, cx + 190 * std::cos(a), cy + 95 * std::sin(a));
  }
  setLineWidthPx(cr, 5);
  setColor(cr, hex(0xFFFFFF), 0.35);
  cairo_stroke(cr);
  // The word: shadow, thick ink outline, white fill with a warm gradient.
  const double size = 150;
  auto word = [&](cairo_t* c) { centredTextPath(c, displayFont(), size, "GOAL!", cx, cy); };
  dropShadow(cr, word, 6, 8, 6, 0.5);
  cairo_new_path(cr);
  word(cr);
  // The fill covers the inner half of this 16 px stroke, leaving an 8 px border outside the
  // letters.
  setLineWidthPx(cr, 16);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, 0, cy - 60, 0, cy + 60, hex(0xFFFFFF), hex(0xFFE7A8));
  cairo_fill(cr);
}

void drawIce(Canvas& cv) {
  cairo_t* cr = cv.cr();
  cv.useWorld(-0.5, 1.6, kPxPerUnit);
  // The fixed seed makes the shards repeat from run to run. They all draw from one sequence, so an
  // added or moved call reshapes everything after it.
  Rng rng(71);
  // Overlapping crystal shards around the keeper's length.
  for (int i = 0; i < 16; ++i) {
    const double x = rng.range(-0.22, 0.22), y = rng.range(0.2, 1.4);
    const double s = rng.range(0.13, 0.25), rot = rng.range(0, M_PI);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rot);
    cairo_new_path(cr);
    const int sides = 5 + rng.below(2);
    for (int k = 0; k < sides; ++k) {
      // Each corner gets its own radius: with s = 0.2, from 0.14 to 0.23. The factor 1.4 lengthens
      // the shard along its local y, and the rotation above points that length in a random
      // direction.
      const double a = k * 2 * M_PI / sides, rr = s * rng.range(0.7, 1.15);
      if (k == 0)
        cairo_move_to(cr, rr * std::cos(a), rr * 1.4 * std::sin(a));
      else
        cairo_line_to(cr, rr * std::cos(a), rr * 1.4 * std::sin(a));
    }
    cairo_close_path(cr);
    // The low opacity lets overlapping shards build up colour. The gradient lies in the shard's
    // turned axes, so its light side turns with it.
    linearGradient(cr, -s, s, s, -s, hex(0xE8F8FF), hex(0x8CCBF0), 0.42);
    cairo_fill_preserve(cr);
    setLineWidthPx(cr, 2);
    setColor(cr, hex(0x3C7FB0), 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, -s * 0.5, s * 0.4);
    cairo_line_to(cr, -s * 0.1, s * 0.8);
    setLineWidthPx(cr, 3);
    setColor(cr, hex(0xFFFFFF), 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Sparkles.
  for (int i = 0; i < 6; ++i) {
    star(cr, rng.range(-0.35, 0.35), rng.range(0.1, 1.5), 0.06, 0.015, 4);
    setColor(cr, hex(0xFFFFFF), 0.95);
    cairo_fill(cr);
  }
}

}  // namespace

void addItemImages(Registry& r) {
  r["coin"] = {64, 64, drawCoin};
  // Five images, battery0 to battery4, since an empty battery counts as a level.
  for (int i = 0; i <= 4; ++i)
    r["collectible/battery" + std::to_string(i)] = {77, 102, [i](Canvas& c) { drawBattery(c, i); }};
  r["goalsign"] = {512, 256, drawGoalSign};
  r["ice"] = {128, 205, drawIce};
}

}  // namespace tiltaro::art
