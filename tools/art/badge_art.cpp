// League shields (tiers 0 Wooden .. 6 Splinter) and the power-up icons, reel and banner.
#include <array>
#include <cmath>
#include <string>

#include "registry.hpp"
#include "ribbon_art.hpp"

namespace tiltaro::art {
namespace {

// Adds one closed outline to the current path without painting it, so the same curve serves as
// shadow, rim, field and clip. A larger inset shrinks it unevenly: with inset 9 the sides move in
// by 9, the top point drops by 12.6 (6 to 18.6) and the bottom tip rises by 11.7 (120 to 108.3),
// which leaves the rim thicker at both points.
void shieldPath(cairo_t* cr, double inset) {
  const double l = 16 + inset, r = 112 - inset, t = 12 + inset, mid = 64;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, l, t + 8);
  cairo_curve_to(cr, l + 20, t + 4, mid - 18, t - 2, mid, t - 6 + inset * 0.4);
  cairo_curve_to(cr, mid + 18, t - 2, r - 20, t + 4, r, t + 8);
  cairo_curve_to(cr, r, t + 50, r - 8, 98 - inset * 0.5, mid, 120 - inset * 1.3);
  cairo_curve_to(cr, l + 8, 98 - inset * 0.5, l, t + 50, l, t + 8);
  cairo_close_path(cr);
}

// One colour set per tier. The inner field runs from light to dark, the frame around it ends in
// rim, and emblem tints the star and its dots or, on tier 6, the glow of the crack.
struct Tier {
  Rgb light, dark, rim, emblem;
};

// Draws wavy lines over the full 0 to 128 height, so the caller must clip to the shield first.
// Adding the line index to the sine phase keeps neighbouring lines from waving in step.
void woodGrainInShield(cairo_t* cr, Rgb grain, double alpha, std::uint64_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 11; ++i) {
    const double x0 = 24 + i * 8 + rng.range(-2, 2);
    cairo_move_to(cr, x0, 0);
    for (double y = 0; y <= 128; y += 8) cairo_line_to(cr, x0 + 2.5 * std::sin(y * 0.07 + i), y);
    cairo_set_line_width(cr, rng.range(1.2, 2.4));
    setColor(cr, grain, alpha);
    cairo_stroke(cr);
  }
}

// Paints from back to front: shadow, ink outline, frame, inner field, tier texture, then the
// emblem. Tiers 0 and 6 return early with their own emblem, so the star code at the end runs for
// tiers 1 to 5.
void drawShield(Canvas& cv, int tier) {
  static const std::array<Tier, 7> tiers = {{
      {hex(0xE0AE70), hex(0x9A6432), hex(0x6B4220), hex(0x7A4A22)},  // Wooden
      {hex(0xF0B07A), hex(0xA0582A), hex(0x6E3A18), hex(0xFFD9B0)},  // Bronze
      {hex(0xF7F9FB), hex(0x9AA1AD), hex(0x5C6370), hex(0xFFFFFF)},  // Silver
      {hex(0xFFE98A), hex(0xE09A1A), hex(0x9A6508), hex(0xFFF6C8)},  // Gold
      {hex(0xF4FAFF), hex(0x8FB0DA), hex(0x4A6A98), hex(0xFFFFFF)},  // Platinum
      {hex(0xA8F6FF), hex(0x1796C2), hex(0x0E5E84), hex(0xE8FFFF)},  // Diamond
      {hex(0x5A3A27), hex(0x2A1810), hex(0x1A0E08), hex(0xFF8C42)},  // Splinter
  }};
  // The index is not range checked, so tier must be 0 to 6.
  const Tier& t = tiers[static_cast<size_t>(tier)];
  cairo_t* cr = cv.cr();
  dropShadow(
      cr, [](cairo_t* c) { shieldPath(c, 0); }, 4, 5, 6, 0.45);
  cairo_new_path(cr);
  shieldPath(cr, 0);
  // The stroke is centred on the path and the fill that follows covers its inner half, so 3 of the
  // 6 pixels remain as the visible outline. Filling first would leave ink on the frame.
  cairo_set_line_width(cr, 6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, 20, 8, 108, 120, lighter(t.dark, 0.2), t.rim);
  cairo_fill(cr);
  // Inner field.
  shieldPath(cr, 9);
  linearGradient(cr, 30, 14, 100, 112, t.light, t.dark);
  cairo_fill(cr);
  // Grain, facets and sheen are drawn larger than the field and cut to it by this clip. The
  // field's fill consumed the path, so it is built again for clipping. The matching restore must
  // come before the crack, which runs from y 8 to 116 and has to cross the frame.
  cairo_save(cr);
  shieldPath(cr, 9);
  cairo_clip(cr);
  if (tier == 0) woodGrainInShield(cr, hex(0x7A4A22), 0.45, 5);
  if (tier == 6) woodGrainInShield(cr, hex(0x120904), 0.6, 9);
  if (tier == 5) {
    // Facets radiating from the centre.
    const double cx = 64, cy = 60;
    // Ten wedges of 36 degrees alternate between a white and a dark blue tint. Their radius of 90
    // reaches past the field on every side, so the clip decides where they end.
    for (int i = 0; i < 10; ++i) {
      const double a0 = i * 2 * M_PI / 10, a1 = (i + 1) * 2 * M_PI / 10;
      cairo_move_to(cr, cx, cy);
      cairo_line_to(cr, cx + 90 * std::cos(a0), cy + 90 * std::sin(a0));
      cairo_line_to(cr, cx + 90 * std::cos(a1), cy + 90 * std::sin(a1));
      cairo_close_path(cr);
      setColor(cr, (i % 2) ? hex(0xFFFFFF) : hex(0x0A5A80), (i % 2) ? 0.28 : 0.18);
      cairo_fill(cr);
    }
  }
  if (tier >= 1 && tier <= 4) {
    // A polished sheen across the metal.
    cairo_move_to(cr, 10, 60);
    cairo_line_to(cr, 60, 0);
    cairo_line_to(cr, 80, 0);
    cairo_line_to(cr, 10, 80);
    cairo_close_path(cr);
    setColor(cr, hex(0xFFFFFF), 0.3);
    cairo_fill(cr);
  }
  cairo_restore(cr);

  if (tier == 6) {
    // A jagged crack down the shield with a glowing seam.
    auto crack = [](cairo_t* c) {
      cairo_move_to(c, 58, 8);
      cairo_line_to(c, 70, 34);
      cairo_line_to(c, 56, 52);
      cairo_line_to(c, 72, 72);
      cairo_line_to(c, 60, 92);
      cairo_line_to(c, 66, 116);
    };
    // Widest and faintest goes first, so the glow builds up toward the seam: where the 16 and 10
    // pixel passes overlap, the coverage is 1 - 0.82 * 0.65, about 0.47. Each stroke consumes the
    // path, hence the call to crack in every pass.
    for (auto [w, a] : {std::pair{16.0, 0.18}, std::pair{10.0, 0.35}, std::pair{5.0, 1.0}}) {
      crack(cr);
      cairo_set_line_width(cr, w);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      setColor(cr, w < 6 ? hex(0xFFD27A) : t.emblem, a);
      cairo_stroke(cr);
    }
    crack(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0xFFF4D6));
    cairo_stroke(cr);
    return;
  }
  // Emblem: a star for the metals and gems, a leaf for wood.
  if (tier == 0) {
    cairo_move_to(cr, 64, 36);
    cairo_curve_to(cr, 88, 48, 84, 78, 64, 90);
    cairo_curve_to(cr, 44, 78, 40, 48, 64, 36);
    cairo_close_path(cr);
    setColor(cr, hex(0x5E9E3A));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, kInk);
    cairo_stroke(cr);
    // The vein starts inside the leaf and runs to y 96, 6 pixels past the leaf's lower tip at 90,
    // so it doubles as the stem. It reuses the ink colour set for the outline.
    cairo_move_to(cr, 64, 42);
    cairo_line_to(cr, 64, 96);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return;
  }
  star(cr, 64, 62, 27, 12, 5);
  cairo_set_line_width(cr, 5);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, 40, 36, 88, 88, lighter(t.emblem, 0.3), mix(t.emblem, t.dark, 0.35));
  cairo_fill(cr);
  // The number of dots equals the tier, centred on x 64 and lifted toward the ends to form a
  // shallow arc. Tier 3 gives offsets -1, 0 and 1, so the dots sit at x 51, 64 and 77 with y 97,
  // 99 and 97.
  for (int i = 0; i < tier; ++i) {
    const double x = 64 + (i - (tier - 1) / 2.0) * 13;
    cairo_arc(cr, x, 99 - std::abs(i - (tier - 1) / 2.0) * 2, 4, 0, 2 * M_PI);
    setColor(cr, t.emblem);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, kInk);
    cairo_stroke(cr);
  }
}

// ---- power-ups ----

void roundTile(cairo_t* cr, double x, double y, Rgb light, Rgb dark) {
  auto tile = [x, y](cairo_t* c) { roundedRect(c, x + 8, y + 8, 108, 108, 26); };
  dropShadow(cr, tile, 4, 5, 6, 0.45);
  cairo_new_path(cr);
  tile(cr);
  cairo_set_line_width(cr, 6);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, x, y + 8, x, y + 116, light, dark);
  cairo_fill(cr);
  roundedRect(cr, x + 16, y + 14, 92, 30, 14);
  setColor(cr, hex(0xFFFFFF), 0.22);
  cairo_fill(cr);
}

void miniCoin(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_line_width(cr, 4);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, cx - r, cy - r, cx + r, cy + r, hex(0xFFFFFF), hex(0x9AA1AD));
  cairo_fill(cr);
  star(cr, cx, cy, r * 0.5, r * 0.22, 5);
  setColor(cr, hex(0x8A92A0));
  cairo_fill(cr);
}

// The streaks end at x + 46, behind the left coin, so the coins must be drawn after them to hide
// those ends. The right coin overlaps the left one for the same reason.
void doubleShotIcon(cairo_t* cr, double x, double y) {
  roundTile(cr, x, y, hex(0xFFB25C), hex(0xF0642E));
  // Motion streaks behind two coins, and a big "x2".
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, x + 22, y + 44 + i * 10);
    cairo_line_to(cr, x + 46, y + 44 + i * 10);
  }
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, hex(0xFFFFFF), 0.8);
  cairo_stroke(cr);
  miniCoin(cr, x + 56, y + 52, 17);
  miniCoin(cr, x + 76, y + 44, 17);
  centredTextPath(cr, displayFont(), 44, "x2", x + 66, y + 90);
  cairo_set_line_width(cr, 8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  setColor(cr, hex(0xFFF8E7));
  cairo_fill(cr);
}

void freezeIcon(cairo_t* cr, double x, double y) {
  roundTile(cr, x, y, hex(0xBFEFFF), hex(0x3C9BE0));
  const double cx = x + 62, cy = y + 62;
  // Builds six arms of length 40, the first pointing up. Each has two pairs of barbs, 0.7 radians
  // off the arm; the outer pair reaches about 29 + 11 * cos(0.7) = 37.4 along it, so the arm's tip
  // stays the farthest point.
  auto flake = [&](cairo_t* c) {
    for (int i = 0; i < 6; ++i) {
      const double a = i * M_PI / 3 - M_PI / 2, ca = std::cos(a), sa = std::sin(a);
      cairo_move_to(c, cx, cy);
      cairo_line_to(c, cx + 40 * ca, cy + 40 * sa);
      for (double d : {18.0, 29.0}) {
        for (double s : {-1.0, 1.0}) {
          const double b = a + s * 0.7;
          cairo_move_to(c, cx + d * ca, cy + d * sa);
          cairo_line_to(c, cx + d * ca + 11 * std::cos(b), cy + d * sa + 11 * std::sin(b));
        }
      }
    }
  };
  // Stroking the same path at width 12 in ink and then at 6 in white leaves a 3 pixel dark edge
  // around every branch.
  flake(cr);
  cairo_set_line_width(cr, 12);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, kInk);
  cairo_stroke(cr);
  flake(cr);
  cairo_set_line_width(cr, 6);
  setColor(cr, hex(0xFFFFFF));
  cairo_stroke(cr);
}

void penaltyIcon(cairo_t* cr, double x, double y) {
  roundTile(cr, x, y, hex(0x8BE08A), hex(0x2E9E5B));
  // A goal with its net seen from above, the spot and the coin in front of it.
  const double gx = x + 30, gy = y + 26, gw = 64, gh = 26;
  cairo_rectangle(cr, gx, gy, gw, gh);
  setColor(cr, hex(0xFFFFFF), 0.9);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_rectangle(cr, gx, gy, gw, gh);
  cairo_clip(cr);
  // The diagonals shift sideways by gh over the height gh, giving 45 degrees. Starting at -30,
  // more than gh to the left, lets them fill the left corners too; the clip trims the excess.
  for (double t = -30; t < 100; t += 8) {
    cairo_move_to(cr, gx + t, gy);
    cairo_line_to(cr, gx + t + gh, gy + gh);
    cairo_move_to(cr, gx + t + gh, gy);
    cairo_line_to(cr, gx + t, gy + gh);
  }
  cairo_set_line_width(cr, 1.5);
  setColor(cr, hex(0x556070));
  cairo_stroke(cr);
  // The clip has to go before the frame is stroked, or the outer half of its line would be cut
  // away.
  cairo_restore(cr);
  cairo_move_to(cr, gx, gy + gh);
  cairo_line_to(cr, gx, gy);
  cairo_line_to(cr, gx + gw, gy);
  cairo_line_to(cr, gx + gw, gy + gh);
  cairo_set_line_width(cr, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  cairo_stroke(cr);
  cairo_move_to(cr, gx - 10, gy + gh);
  cairo_line_to(cr, gx + gw + 10, gy + gh);
  cairo_set_line_width(cr, 4);
  setColor(cr, hex(0xFFFFFF));
  cairo_stroke(cr);
  // The spot is centred on the coin's lower edge (80 + 14 = 94) and drawn first, so the coin
  // appears to stand on it.
  ellipse(cr, x + 62, y + 94, 10, 4);
  setColor(cr, hex(0xFFFFFF));
  cairo_fill(cr);
  miniCoin(cr, x + 62, y + 80, 14);
  // Arrow from coin to goal.
  cairo_move_to(cr, x + 62, y + 62);
  cairo_line_to(cr, x + 62, y + 58);
  cairo_set_line_width(cr, 4);
  setColor(cr, kInk);
  cairo_stroke(cr);
}

// Because the last slot repeats the first, a scroll that reaches y 384 can jump back to 0 with no
// visible change. A new icon needs another 128 pixels in the registered height of 512, and the
// repeat must stay last.
void drawReel(Canvas& cv) {
  // Slots of 128 px: double shot, freeze, penalty, and double shot again so the strip wraps.
  cairo_t* cr = cv.cr();
  doubleShotIcon(cr, 0, 0);
  freezeIcon(cr, 0, 128);
  penaltyIcon(cr, 0, 256);
  doubleShotIcon(cr, 0, 384);
}

}  // namespace

void addBadgeImages(Registry& r) {
  // The lambda copies i because it can run after the loop has ended. The upper bound must match
  // the seven entries of the tier table in drawShield.
  for (int i = 0; i <= 6; ++i)
    r["leagues/" + std::to_string(i)] = {128, 128, [i](Canvas& c) { drawShield(c, i); }};
  r["powerups/doubleshot"] = {128, 128, [](Canvas& c) { doubleShotIcon(c.cr(), 0, 0); }};
  r["powerups/freeze"] = {128, 128, [](Canvas& c) { freezeIcon(c.cr(), 0, 0); }};
  r["powerups/penalty"] = {128, 128, [](Canvas& c) { penaltyIcon(c.cr(), 0, 0); }};
  r["powerups/reel"] = {128, 512, drawReel};
  r["powerups/banner"] = {600, 120, [](Canvas& c) {
                            drawRibbonBanner(c, hex(0xFF8A7A), hex(0xE04B4B), hex(0xC2453A));
                          }};
}

}  // namespace tiltaro::art
