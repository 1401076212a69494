// Hands lying on the desk, the keeper fingers and the tutorial's pointing finger.
// Hand parts follow the collider layout the match scenes put on them, in hand-local
// units with the origin at the wrist centre.
#include <array>
#include <cmath>
#include <string>

#include "registry.hpp"

namespace tiltaro::art {
namespace {

// The colours of one hand, all derived from a single tone so that outline, shading and nails stay
// in keeping with the skin.
struct Skin {
  Rgb base, shade, nail, ink;
};

// The index must be 0 to 3, since the table is read without a range check.
Skin skinTone(int index) {
  static const std::array<std::uint32_t, 4> tones = {0xF6D3B5, 0xE3AD80, 0xB5784A, 0x6B442E};
  const Rgb base = hex(tones[static_cast<size_t>(index)]);
  return {base, darker(base, 0.16), mix(lighter(base, 0.35), hex(0xF7C8C2), 0.35),
          mix(darker(base, 0.7), kInk, 0.5)};
}

// A finger as a centre line with a radius. The round end reaches r beyond (x2, y2): the middle
// finger ends at 2.25 + 0.155 = 2.405, just under the image's top at 2.45.
struct Digit {
  double x1, y1, x2, y2, r;
};

// Thumb, index, middle, ring and little finger, base to tip.
constexpr std::array<Digit, 5> kDigits = {{{0.55, 0.55, 1.05, 1.1, 0.16},
                                           {0.38, 1.15, 0.45, 2.05, 0.15},
                                           {0.12, 1.25, 0.14, 2.25, 0.155},
                                           {-0.15, 1.2, -0.2, 2.1, 0.15},
                                           {-0.42, 1.05, -0.55, 1.75, 0.13}}};
// The palm spans y 0.03 to 1.27 and x -0.72 to 0.72. The base points of the five digits lie inside
// it, which lets their fills merge with the palm without a gap.
constexpr double kPalmY = 0.65, kPalmRx = 0.72, kPalmRy = 0.62;

// Works in the finger's own frame: the origin moves to the tip and +y points outward along the
// finger, so one shape fits a digit at any angle. Sizes are multiples of the radius.
void nail(cairo_t* cr, const Digit& d, const Skin& s) {
  const double a = std::atan2(d.y2 - d.y1, d.x2 - d.x1);
  cairo_save(cr);
  cairo_translate(cr, d.x2, d.y2);
  // The angle is measured from +x while the nail is drawn along +y, hence the quarter turn less.
  // An upright finger gives 90 - 90 = 0 degrees.
  cairo_rotate(cr, a - M_PI / 2);
  auto shape = [&](cairo_t* c) {
    roundedRect(c, -d.r * 0.62, -d.r * 0.95, d.r * 1.24, d.r * 1.5, d.r * 0.55);
  };
  outlinedFill(
      cr, shape,
      [&](cairo_t* c) { linearGradient(c, 0, d.r * 0.55, 0, -d.r, lighter(s.nail, 0.25), s.nail); },
      mix(s.ink, s.shade, 0.4), 1.0);
  cairo_move_to(cr, -d.r * 0.45, d.r * 0.3);
  cairo_line_to(cr, -d.r * 0.2, d.r * 0.35);
  setLineWidthPx(cr, 1.6);
  setColor(cr, hex(0xFFFFFF), 0.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Draws two short arcs across the finger at fraction t from base to tip. For the thumb at 0.55 the
// centre is x 0.55 + 0.5 * 0.55 = 0.825, y 0.8525.
void knuckleCrease(cairo_t* cr, const Digit& d, double t, const Skin& s, double alpha) {
  const double x = d.x1 + (d.x2 - d.x1) * t, y = d.y1 + (d.y2 - d.y1) * t;
  const double a = std::atan2(d.y2 - d.y1, d.x2 - d.x1);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, a - M_PI / 2);
  cairo_move_to(cr, -d.r * 0.5, 0.01);
  cairo_curve_to(cr, -d.r * 0.2, -0.02, d.r * 0.2, -0.02, d.r * 0.5, 0.01);
  cairo_move_to(cr, -d.r * 0.35, -0.035);
  cairo_curve_to(cr, -d.r * 0.1, -0.05, d.r * 0.1, -0.05, d.r * 0.35, -0.035);
  setLineWidthPx(cr, 1.5);
  setColor(cr, darker(s.shade, 0.2), alpha);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The gradient is fixed to the hand, not to the part being filled, so palm and fingers have the
// same colour where they meet. Call it again before a fill if setColor has replaced the source.
void skinSource(cairo_t* cr, const Skin& s) {
  linearGradient(cr, -0.9, 2.3, 0.9, -0.1, lighter(s.base, 0.06), s.shade);
}

// Paints from back to front, and later layers hide parts of earlier ones, so the order of the
// blocks matters.
void drawHand(Canvas& cv, int tone) {
  cairo_t* cr = cv.cr();
  // At 128 pixels per unit, the 320 x 346 image covers x -1.25 to 1.25 and y 2.45 down to about
  // -0.25. The sleeve starts at -0.4, so it runs off the lower edge.
  cv.useWorld(-1.25, 2.45, kPxPerUnit);
  const Skin s = skinTone(tone);

  auto forearm = [](cairo_t* c) {
    // Counter-clockwise like the arcs, so overlapping parts add up instead of cancelling.
    cairo_move_to(c, 0.5, -0.3);
    cairo_curve_to(c, 0.5, 0.0, 0.55, 0.2, 0.5, 0.4);
    cairo_line_to(c, -0.5, 0.4);
    cairo_curve_to(c, -0.55, 0.2, -0.5, 0.0, -0.5, -0.3);
    cairo_close_path(c);
  };
  auto palm = [](cairo_t* c) { ellipse(c, 0, kPalmY, kPalmRx, kPalmRy); };
  auto digit = [](const Digit& d) {
    return [d](cairo_t* c) { capsule(c, d.x1, d.y1, d.x2, d.y2, d.r); };
  };
  auto whole = [&](cairo_t* c) {
    forearm(c);
    palm(c);
    for (const Digit& d : kDigits) digit(d)(c);
  };
  auto sleeve = [](cairo_t* c) { roundedRect(c, -0.62, -0.4, 1.24, 0.42, 0.1); };

  dropShadow(
      cr,
      [&](cairo_t* c) {
        whole(c);
        sleeve(c);
      },
      7, 9, 12, 0.42);

  // Outer outline of the union, then the fills, then finger edges drawn outside the palm.
  cairo_new_path(cr);
  // This strokes the inner edges where parts cross as well. The fills that follow cover those and
  // the inner half of the line, leaving 3 of the 6 pixels around the silhouette.
  whole(cr);
  setLineWidthPx(cr, 6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, s.ink);
  cairo_stroke(cr);
  forearm(cr);
  palm(cr);
  skinSource(cr, s);
  cairo_fill(cr);
  // Little finger first so that each nearer finger overlaps the one beside it.
  for (int i = 4; i >= 0; --i) {
    const Digit& d = kDigits[static_cast<size_t>(i)];
    cairo_save(cr);
    // The rectangle covers the whole image and the palm lies inside it. Under the even-odd rule
    // the palm becomes a hole, so the clip lets the finger's edge show outside the palm but not
    // across the back of the hand.
    cairo_rectangle(cr, -2, -1, 4, 4);
    palm(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    digit(d)(cr);
    setLineWidthPx(cr, 3);
    setColor(cr, s.ink, 0.85);
    cairo_stroke(cr);
    // Drops both the clip and the even-odd rule. The fill below needs the area inside the palm
    // too, to blend the finger's base into it.
    cairo_restore(cr);
    digit(d)(cr);
    skinSource(cr, s);
    cairo_fill(cr);
  }

  // Back-of-hand details: tendons toward the knuckles, knuckle creases, nails.
  for (int i = 1; i <= 4; ++i) {
    // The loop starts at 1 because the thumb has no tendon line and gets a single crease
    // afterwards.
    const Digit& d = kDigits[static_cast<size_t>(i)];
    // Starting at 0.3 of the base's x makes the lines fan out from the wrist. The index finger's
    // runs from x 0.114 to 0.38.
    cairo_move_to(cr, d.x1 * 0.3, 0.35);
    cairo_curve_to(cr, d.x1 * 0.6, 0.7, d.x1 * 0.9, 0.9, d.x1, d.y1 - 0.05);
    setLineWidthPx(cr, 3);
    setColor(cr, s.shade, 0.35);
    cairo_stroke(cr);
    knuckleCrease(cr, d, 0.42, s, 0.7);
    knuckleCrease(cr, d, 0.72, s, 0.55);
  }
  knuckleCrease(cr, kDigits[0], 0.55, s, 0.6);
  // Webbing between the fingers runs a little into the back of the hand.
  for (size_t i = 1; i < 4; ++i) {
    const Digit& a = kDigits[i];
    const Digit& b = kDigits[i + 1];
    // Centres the mark between neighbouring bases and takes the lower one for height. Index and
    // middle finger give x 0.25 and y 1.15 + 0.08 = 1.23.
    const double x = (a.x1 + b.x1) / 2, y = std::min(a.y1, b.y1) + 0.08;
    cairo_move_to(cr, x, y + 0.04);
    cairo_curve_to(cr, x, y - 0.03, x - 0.01, y - 0.07, x - 0.02, y - 0.1);
    setLineWidthPx(cr, 2.5);
    setColor(cr, s.ink, 0.55);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, 0.5, 0.9);
  cairo_curve_to(cr, 0.56, 0.82, 0.6, 0.76, 0.62, 0.66);
  setLineWidthPx(cr, 2.5);
  setColor(cr, s.ink, 0.45);
  cairo_stroke(cr);
  for (const Digit& d : kDigits) nail(cr, d, s);

  // Sleeve cuff over the forearm.
  cairo_new_path(cr);
  // Comes after the skin so that it covers the lower end of the forearm and its outline.
  outlinedFill(
      cr, sleeve,
      [](cairo_t* c) { linearGradient(c, 0, 0.02, 0, -0.4, hex(0x5B7DB1), hex(0x3E5A87)); }, kInk,
      3);
  // The bound is slightly above 0.45 because repeated adding of 0.15 may round upward; the last of
  // the seven stitches would otherwise be at risk.
  for (double x = -0.45; x <= 0.46; x += 0.15) {
    cairo_move_to(cr, x, -0.02);
    cairo_line_to(cr, x, -0.12);
  }
  setLineWidthPx(cr, 2);
  setColor(cr, hex(0x2E4468), 0.7);
  cairo_stroke(cr);
}

void drawKeeperFinger(Canvas& cv, int tone) {
  cairo_t* cr = cv.cr();
  // The 54 x 160 image spans about 0.42 by 1.25 units, which puts the origin at the middle of its
  // lower edge.
  cv.useWorld(-0.21, 1.25, kPxPerUnit);
  const Skin s = skinTone(tone);
  const Digit d{0.0, 0.22, 0.0, 1.055, 0.135};
  auto shape = [&](cairo_t* c) {
    capsule(c, d.x1, d.y1, d.x2, d.y2, d.r);
    // Without a new sub-path, cairo would join the capsule's last point to the start of the circle
    // with a line.
    cairo_new_sub_path(c);
    cairo_arc(c, 0, 0.17, 0.165, 0, 2 * M_PI);
  };
  dropShadow(cr, shape, 4, 5, 6, 0.42);
  cairo_new_path(cr);
  shape(cr);
  setLineWidthPx(cr, 6);
  setColor(cr, s.ink);
  // Keeps the path for the fill, which then covers the inner half of the outline and the lines
  // where capsule and knuckle overlap.
  cairo_stroke_preserve(cr);
  linearGradient(cr, -0.2, 0, 0.2, 0, lighter(s.base, 0.08), s.shade);
  cairo_fill(cr);
  // Knuckle highlight and creases.
  cairo_arc(cr, -0.03, 0.19, 0.09, 0, 2 * M_PI);
  setColor(cr, lighter(s.base, 0.2), 0.45);
  cairo_fill(cr);
  knuckleCrease(cr, d, 0.42, s, 0.75);
  knuckleCrease(cr, d, 0.7, s, 0.6);
  nail(cr, d, s);
}

void drawGuideFinger(Canvas& cv) {
  cairo_t* cr = cv.cr();
  cv.useWorld(-0.5, 1.4, kPxPerUnit);
  const Skin s = skinTone(0);
  const Digit index{0.0, 0.62, 0.0, 1.22, 0.13};
  auto fist = [](cairo_t* c) { roundedRect(c, -0.36, 0.08, 0.66, 0.62, 0.22); };
  auto whole = [&](cairo_t* c) {
    fist(c);
    capsule(c, index.x1, index.y1, index.x2, index.y2, index.r);
    roundedRect(c, -0.22, -0.1, 0.44, 0.3, 0.08);
  };
  // A white halo keeps the hint visible over any desk.
  cairo_new_path(cr);
  whole(cr);
  // Reaches 7 pixels beyond the shape. The ink outline later covers 3 of them, leaving a white rim
  // of about 4.
  setLineWidthPx(cr, 14);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, hex(0xFFFFFF), 0.85);
  cairo_stroke(cr);
  dropShadow(cr, whole, 5, 6, 8, 0.4);
  cairo_new_path(cr);
  whole(cr);
  setLineWidthPx(cr, 6);
  setColor(cr, s.ink);
  cairo_stroke(cr);
  cairo_new_path(cr);
  // The cuff is filled before the fist because they overlap between y 0.08 and 0.2, and the fist
  // has to lie on top.
  roundedRect(cr, -0.22, -0.1, 0.44, 0.3, 0.08);
  setColor(cr, hex(0x5B7DB1));
  cairo_fill(cr);
  fist(cr);
  capsule(cr, index.x1, index.y1, index.x2, index.y2, index.r);
  skinSource(cr, s);
  cairo_fill(cr);
  // Curled fingers across the fist and the thumb over them.
  for (int i = 0; i < 3; ++i) {
    const double y = 0.2 + i * 0.14;
    cairo_move_to(cr, -0.33, y);
    cairo_curve_to(cr, -0.2, y + 0.05, -0.05, y + 0.05, 0.05, y);
  }
  setLineWidthPx(cr, 3);
  setColor(cr, s.ink, 0.8);
  cairo_stroke(cr);
  // The thumb needs its own outline, since it lies on top of the filled fist and is not part of
  // the silhouette.
  capsule(cr, 0.3, 0.2, 0.1, 0.45, 0.09);
  setLineWidthPx(cr, 3);
  setColor(cr, s.ink);
  cairo_stroke_preserve(cr);
  skinSource(cr, s);
  cairo_fill(cr);
  nail(cr, index, s);
  knuckleCrease(cr, index, 0.45, s, 0.8);
}

}  // namespace

// Registers sizes and drawing functions without drawing anything yet. A size must agree with the
// useWorld call of its function, or the shape is cut off or sits off-centre.
void addHandImages(Registry& r) {
  for (int i = 0; i < 4; ++i) {
    // Names count from 1 while tones count from 0. The index is captured by value because the
    // function runs after the loop has ended.
    r["hands/Hand" + std::to_string(i + 1)] = {320, 346, [i](Canvas& c) { drawHand(c, i); }};
    r["hands/Finger" + std::to_string(i + 1)] = {54, 160,
                                                 [i](Canvas& c) { drawKeeperFinger(c, i); }};
  }
  r["tutorial/guidefinger"] = {128, 179, drawGuideFinger};
}

}  // namespace tiltaro::art
