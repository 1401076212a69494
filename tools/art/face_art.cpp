// The eight round faces of the emoji panel and the bot's emotes, in one style:
// 1 happy, 2 angry, 3 teasing tongue, 4 furious, 5 wink, 6 crying, 7 laughing, 8 cool.
#include <cmath>
#include <string>

#include "registry.hpp"

namespace tiltaro::art {
namespace {

// Centre and radius in canvas pixels. With its 5 px outline the disc covers 5.5 to 116.5 of 128,
// leaving more room at the right and bottom. Features are placed in fixed pixels from kC, so
// another image size would not scale the face.
constexpr double kC = 61, kR = 53;

// Strokes and clears the current path, so callers can gather several lines first. Width, cap and
// join stay set afterwards.
void stroke(cairo_t* cr, double px, Rgb c = kInk) {
  cairo_set_line_width(cr, px);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, c);
  cairo_stroke(cr);
}

// Paints the opaque disc under everything else, so each case calls it first. The path is emptied
// after the shadow because cairo_arc would join an existing point to the circle with a line.
void face(cairo_t* cr, Rgb light, Rgb dark) {
  auto disc = [](cairo_t* c) { cairo_arc(c, kC, kC, kR, 0, 2 * M_PI); };
  dropShadow(cr, disc, 4, 5, 6, 0.45);
  cairo_new_path(cr);
  disc(cr);
  radialGradient(cr, kC - 18, kC - 22, 6, kR * 1.5, light, dark);
  cairo_fill_preserve(cr);
  stroke(cr, 5);
  ellipse(cr, kC - 22, kC - 32, 13, 7);
  setColor(cr, hex(0xFFFFFF), 0.45);
  cairo_fill(cr);
}

void eyeDots(cairo_t* cr, double dy = 0) {
  for (double x : {-19.0, 19.0}) {
    ellipse(cr, kC + x, kC - 12 + dy, 6.5, 9);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_arc(cr, kC + x - 2, kC - 16 + dy, 2.2, 0, 2 * M_PI);
    setColor(cr, hex(0xFFFFFF));
    cairo_fill(cr);
  }
}

// x counts from kC but y is absolute. y grows downward, so the happy arc runs backwards through
// -pi/2 to trace the top of its circle; plain cairo_arc would go round the bottom. The other arc
// passes pi/2 and sags. Both stay between y - 5 and y + 4.
void closedEye(cairo_t* cr, double x, double y, bool happyArc) {
  if (happyArc)
    cairo_arc_negative(cr, kC + x, y + 4, 9, -0.3, -M_PI + 0.3);
  else
    cairo_arc(cr, kC + x, y - 5, 9, 0.4, M_PI - 0.4);
  stroke(cr, 5);
}

// inner and outer are offsets from y, positive being lower. Angry passes 2 and -10 with y = 37, so
// the inner ends sit at 39 and the outer at 27, a scowl; crying passes -10 and -2, which lifts the
// inner ends.
void brows(cairo_t* cr, double inner, double outer, double y) {
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, kC + s * 8, y + inner);
    cairo_line_to(cr, kC + s * 30, y + outer);
  }
  stroke(cr, 6);
}

void openMouth(cairo_t* cr, double y, double w, double h, bool tongue) {
  cairo_move_to(cr, kC - w, y);
  // The curve bulges 0.75 * 1.3 * h from the straight edge at y. Laughing uses y = 67 and h = 22,
  // so its lowest point is near 88.5; the negative h of crying bends the mouth upward.
  cairo_curve_to(cr, kC - w, y + h * 1.3, kC + w, y + h * 1.3, kC + w, y);
  cairo_close_path(cr);
  setColor(cr, hex(0x7A1F2B));
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  if (tongue) {
    ellipse(cr, kC, y + h * 0.95, w * 0.6, h * 0.45);
    setColor(cr, hex(0xFF7A8A));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, kC - w, y - 2, 2 * w, h * 0.22);
  setColor(cr, hex(0xFFFFFF));
  cairo_fill(cr);
  cairo_restore(cr);
  stroke(cr, 4.5);
}

void drawFace(Canvas& cv, int which) {
  cairo_t* cr = cv.cr();
  const Rgb yellow = hex(0xFFE066), amber = hex(0xF4A623);
  switch (which) {
    case 1:  // happy
      face(cr, yellow, amber);
      eyeDots(cr);
      cairo_arc(cr, kC, kC + 2, 28, 0.35, M_PI - 0.35);
      stroke(cr, 6);
      for (double x : {-33.0, 33.0}) {
        ellipse(cr, kC + x, kC + 10, 8, 5);
        setColor(cr, kCoral, 0.45);
        cairo_fill(cr);
      }
      break;
    case 2:  // angry
      face(cr, hex(0xFFC24D), hex(0xF07B2E));
      brows(cr, 2, -10, kC - 24);
      eyeDots(cr, 4);
      cairo_arc_negative(cr, kC, kC + 38, 20, -0.5, -M_PI + 0.5);
      stroke(cr, 6);
      break;
    case 3:  // teasing tongue
      face(cr, yellow, amber);
      closedEye(cr, -19, kC - 12, true);
      ellipse(cr, kC + 19, kC - 12, 6.5, 9);
      setColor(cr, kInk);
      cairo_fill(cr);
      cairo_move_to(cr, kC - 26, kC + 14);
      cairo_curve_to(cr, kC - 10, kC + 26, kC + 12, kC + 26, kC + 28, kC + 12);
      stroke(cr, 5.5);
      // The tongue comes after the mouth so that its fill hides the line behind it.
      capsule(cr, kC + 4, kC + 20, kC + 8, kC + 36, 10);
      setColor(cr, hex(0xFF6B81));
      cairo_fill_preserve(cr);
      stroke(cr, 4);
      cairo_move_to(cr, kC + 6, kC + 24);
      cairo_line_to(cr, kC + 7.5, kC + 35);
      stroke(cr, 2.5, hex(0xC2334D));
      break;
    case 4: {  // furious
      face(cr, hex(0xFF8A6B), hex(0xD9302C));
      brows(cr, 4, -12, kC - 22);
      for (double x : {-19.0, 19.0}) {
        ellipse(cr, kC + x, kC - 8, 7, 5);
        setColor(cr, kInk);
        cairo_fill(cr);
      }
      roundedRect(cr, kC - 24, kC + 14, 48, 20, 6);
      setColor(cr, hex(0xFFFFFF));
      cairo_fill_preserve(cr);
      stroke(cr, 4.5);
      // Three uprights 12 px apart and one middle line split the 48 px box into two rows of four
      // teeth.
      for (double x : {-12.0, 0.0, 12.0}) {
        cairo_move_to(cr, kC + x, kC + 14);
        cairo_line_to(cr, kC + x, kC + 34);
      }
      cairo_move_to(cr, kC - 24, kC + 24);
      cairo_line_to(cr, kC + 24, kC + 24);
      stroke(cr, 2.5);
      // Anger mark at the temple.
      for (int i = 0; i < 4; ++i) {
        // The angles are 45, 135, 225 and 315 degrees, giving four dashes around a gap of 4 px
        // radius.
        const double a = i * M_PI / 2 + M_PI / 4;
        cairo_move_to(cr, 100 + 4 * std::cos(a), 20 + 4 * std::sin(a));
        cairo_line_to(cr, 100 + 11 * std::cos(a), 20 + 11 * std::sin(a));
      }
      stroke(cr, 4.5, hex(0xB0161E));
      break;
    }
    case 5:  // wink
      face(cr, yellow, amber);
      closedEye(cr, 19, kC - 12, true);
      ellipse(cr, kC - 19, kC - 12, 6.5, 9);
      setColor(cr, kInk);
      cairo_fill(cr);
      cairo_move_to(cr, kC - 24, kC + 14);
      cairo_curve_to(cr, kC - 8, kC + 30, kC + 14, kC + 28, kC + 26, kC + 10);
      stroke(cr, 6);
      break;
    case 6:  // crying
      face(cr, hex(0xFFE27A), hex(0xE8A33A));
      brows(cr, -10, -2, kC - 20);
      closedEye(cr, -19, kC - 6, false);
      closedEye(cr, 19, kC - 6, false);
      for (double x : {-22.0, 22.0}) {
        cairo_move_to(cr, kC + x, kC + 2);
        // Each tear runs to a tip 23.1 px aside and 48 px below the centre, about at the disc's
        // edge, then curves back to its start.
        cairo_curve_to(cr, kC + x - 6, kC + 20, kC + x - 4, kC + 34, kC + x * 1.05, kC + 48);
        cairo_curve_to(cr, kC + x + 8, kC + 36, kC + x + 6, kC + 20, kC + x, kC + 2);
        linearGradient(cr, 0, kC, 0, kC + 48, hex(0x9ED8FF), hex(0x3C9BE0));
        cairo_fill_preserve(cr);
        stroke(cr, 2.5, hex(0x1F5F99));
      }
      openMouth(cr, kC + 30, 12, -10, false);
      break;
    case 7:  // laughing
      face(cr, yellow, amber);
      closedEye(cr, -19, kC - 12, true);
      closedEye(cr, 19, kC - 12, true);
      openMouth(cr, kC + 6, 28, 22, true);
      for (double s : {-1.0, 1.0}) {
        ellipse(cr, kC + s * 44, kC - 2, 6, 9);
        setColor(cr, hex(0x6EC6FF));
        cairo_fill_preserve(cr);
        stroke(cr, 2.5, hex(0x1F5F99));
      }
      break;
    case 8:  // cool
      face(cr, yellow, amber);
      for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, kC + s * 5, kC - 18);
        cairo_line_to(cr, kC + s * 37, kC - 20);
        cairo_curve_to(cr, kC + s * 36, kC + 2, kC + s * 16, kC + 4, kC + s * 8, kC - 8);
        cairo_close_path(cr);
        linearGradient(cr, 0, kC - 20, 0, kC + 2, hex(0x3A3F58), hex(0x0F1020));
        cairo_fill_preserve(cr);
        stroke(cr, 3.5);
      }
      // The bar follows both lenses so that it covers their top edges.
      cairo_move_to(cr, kC - 44, kC - 22);
      cairo_line_to(cr, kC + 44, kC - 22);
      stroke(cr, 5);
      // The glints are not mirrored: each sits toward the left of its lens, as if lit from one
      // side.
      cairo_move_to(cr, kC - 28, kC - 14);
      cairo_line_to(cr, kC - 20, kC - 14);
      cairo_move_to(cr, kC + 12, kC - 14);
      cairo_line_to(cr, kC + 20, kC - 14);
      stroke(cr, 3, hex(0xFFFFFF));
      cairo_move_to(cr, kC - 18, kC + 22);
      cairo_curve_to(cr, kC - 4, kC + 30, kC + 14, kC + 28, kC + 26, kC + 14);
      stroke(cr, 6);
      break;
  }
}

}  // namespace

void addFaceImages(Registry& r) {
  // The callback holds i by value because it is stored and can run after the loop ends.
  for (int i = 1; i <= 8; ++i)
    r["emojis/" + std::to_string(i)] = {128, 128, [i](Canvas& c) { drawFace(c, i); }};
}

}  // namespace tiltaro::art
