// The classrooms seen from above and the desk overlays with their pencil goals.
#include <cmath>
#include <string>

#include "registry.hpp"

namespace tiltaro::art {
namespace {

const Rgb kPencil = hex(0x3C3A3E);

// Colours and layout choices for one desk. The seed feeds the grain and the jitter of the pencil
// lines, rulerOnRight swaps the sides of ruler and pencil, and doodleSet 0 picks the first group
// of doodles while any other value picks the second.
struct DeskLook {
  Rgb wood, grain, edge;
  std::uint64_t seed;
  bool rulerOnRight;
  int doodleSet;
};

// Desk overlay frame: 6.0 x 10.6 units centred on (0, -0.175).
constexpr double kDeskCentreY = -0.175;
// Half-width and vertical limits of the wooden top, with y pointing up. The limits are centred on
// kDeskCentreY: (-5.34 + 4.99) / 2 = -0.175.
constexpr double kTopX = 2.91, kTopYLow = -5.34, kTopYHigh = 4.99;

// Coordinates are in desk units, while px is a width in pixels. Both control points of the curve
// are the same jittered midpoint, so the line bows slightly instead of running dead straight. The
// second pass is thinner and fainter, at 0.6 of the given width and alpha.
void pencilLine(cairo_t* cr, Rng& rng, double x1, double y1, double x2, double y2, double px,
                double alpha) {
  // Two slightly offset passes read as a hand-drawn pencil stroke.
  for (int pass = 0; pass < 2; ++pass) {
    const double j = 0.012;
    cairo_move_to(cr, x1 + rng.range(-j, j), y1 + rng.range(-j, j));
    const double mx = (x1 + x2) / 2 + rng.range(-j, j), my = (y1 + y2) / 2 + rng.range(-j, j);
    cairo_curve_to(cr, mx, my, mx, my, x2 + rng.range(-j, j), y2 + rng.range(-j, j));
    setLineWidthPx(cr, px * (pass == 0 ? 1.0 : 0.6));
    setColor(cr, kPencil, alpha * (pass == 0 ? 1.0 : 0.6));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

// Each pass turns 0.15 radians further than a full circle, so its end overlaps its start as in a
// freehand ring. A random start angle puts that overlap in a different place on each pass, and the
// sine term makes the radius waver by 0.01.
void pencilCircle(cairo_t* cr, Rng& rng, double cx, double cy, double r, double px, double alpha) {
  for (int pass = 0; pass < 2; ++pass) {
    const double start = rng.range(0, 2 * M_PI);
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 72; ++i) {
      const double a = start + i * (2 * M_PI + 0.15) / 72;
      const double rr = r + 0.01 * std::sin(a * 3 + pass);
      const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    setLineWidthPx(cr, px * (pass == 0 ? 1.0 : 0.6));
    setColor(cr, kPencil, alpha * (pass == 0 ? 1.0 : 0.6));
    cairo_stroke(cr);
  }
}

// Expects the caller to have clipped to the desk top. A line may start at the very edge and sway
// by up to 0.09 + 0.03 = 0.12 units beyond it.
void woodGrain(cairo_t* cr, const DeskLook& look, Rng& rng) {
  // Long wavy grain lines running along the desk; kept faint so the coin stays readable.
  for (int i = 0; i < 70; ++i) {
    const double x0 = rng.range(-kTopX, kTopX);
    const double amp = rng.range(0.02, 0.09), freq = rng.range(0.3, 0.9), ph = rng.range(0, 6.28);
    cairo_new_path(cr);
    for (double y = kTopYLow; y <= kTopYHigh + 0.01; y += 0.1) {
      const double x = x0 + amp * std::sin(y * freq + ph) + 0.03 * std::sin(y * 2.7 + ph * 2);
      // The exact comparison is reliable here because y was initialised from this same constant;
      // it holds on the first step and no later one.
      if (y == kTopYLow)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    setLineWidthPx(cr, rng.range(1.0, 3.5));
    setColor(cr, look.grain, rng.range(0.12, 0.32));
    cairo_stroke(cr);
  }
  // Knots only near the side edges, outside the lanes.
  for (int k = 0; k < 2; ++k) {
    const double side = (k == 0) ? -1 : 1;
    const double kx = side * rng.range(2.68, 2.8), ky = rng.range(-3.5, 3.0);
    // Rings go from the largest (0.14 by 0.40) inward, and the dark core is filled last.
    for (int ring = 4; ring >= 1; --ring) {
      ellipse(cr, kx, ky, 0.03 * ring + 0.02, 0.09 * ring + 0.04);
      setLineWidthPx(cr, 1.6);
      setColor(cr, darker(look.grain, 0.15), 0.35);
      cairo_stroke(cr);
    }
    ellipse(cr, kx, ky, 0.035, 0.07);
    setColor(cr, darker(look.grain, 0.3), 0.5);
    cairo_fill(cr);
  }
}

// Posts of the paper goals at x = +-kPost (the game's goal mouth half-width).
constexpr double kPost = 1.1;

// Serves both ends of the desk, as netY may lie below or above mouthY. The sheet reaches 0.06 past
// the goal at each end: the lower one covers -5.31 to -4.69 and the upper one 4.34 to 4.96, both
// just 0.03 inside the desk top's edge. A deeper goal would hang over it.
void paperGoal(cairo_t* cr, Rng& rng, double mouthY, double netY) {
  const double dir = (netY < mouthY) ? -1 : 1;  // toward the net
  const double y0 = std::min(mouthY, netY) - 0.06, y1 = std::max(mouthY, netY) + 0.06;
  // The sheet of paper the goal is drawn on, slightly larger than the goal.
  dropShadow(
      cr, [&](cairo_t* c) { cairo_rectangle(c, -kPost - 0.2, y0, 2 * kPost + 0.4, y1 - y0); }, 3, 4,
      6, 0.35);
  cairo_rectangle(cr, -kPost - 0.2, y0, 2 * kPost + 0.4, y1 - y0);
  linearGradient(cr, 0, y0, 0, y1, hex(0xFBF7EC), hex(0xEFE8D6));
  cairo_fill(cr);
  // Faint notebook ruling.
  for (double y = y0 + 0.09; y < y1; y += 0.12) {
    cairo_move_to(cr, -kPost - 0.2, y);
    cairo_line_to(cr, kPost + 0.2, y);
  }
  setLineWidthPx(cr, 1);
  setColor(cr, hex(0x8FB3D9), 0.45);
  cairo_stroke(cr);
  // Net hatching inside the goal.
  cairo_save(cr);
  cairo_rectangle(cr, -kPost, std::min(mouthY, netY), 2 * kPost, std::abs(netY - mouthY));
  cairo_clip(cr);
  // Every hatch line starts at the mouth and covers 0.6 units toward the net, more than the goal's
  // depth of 0.5, so no gap is left at the back. The range of t likewise overshoots the posts, and
  // the clip trims both.
  for (double t = -3.0; t <= 3.0; t += 0.125) {
    cairo_move_to(cr, t - 0.6, mouthY - 0.6 * dir);
    cairo_line_to(cr, t + 0.6, mouthY + 0.6 * dir);
    cairo_move_to(cr, t + 0.6, mouthY - 0.6 * dir);
    cairo_line_to(cr, t - 0.6, mouthY + 0.6 * dir);
  }
  setLineWidthPx(cr, 1.6);
  setColor(cr, kPencil, 0.55);
  cairo_stroke(cr);
  // Lifting the clip first matters, since the posts and the back line run along its boundary and
  // would lose half their width.
  cairo_restore(cr);
  // Posts, back line and the mouth line, pressed hard.
  pencilLine(cr, rng, -kPost, mouthY, -kPost, netY, 6, 0.95);
  pencilLine(cr, rng, kPost, mouthY, kPost, netY, 6, 0.95);
  pencilLine(cr, rng, -kPost, netY, kPost, netY, 4.5, 0.9);
  pencilLine(cr, rng, -kPost - 0.12, mouthY, kPost + 0.12, mouthY, 5, 0.95);
  // Post tops as small filled circles.
  for (double x : {-kPost, kPost}) {
    cairo_arc(cr, x, mouthY, 0.055, 0, 2 * M_PI);
    setColor(cr, kPencil, 0.95);
    cairo_fill(cr);
  }
  // Tape strips holding the sheet to the desk.
  for (double x : {-kPost - 0.2, kPost + 0.2}) {
    cairo_save(cr);
    // Moving before rotating turns each strip about its own centre, which lies on the paper's side
    // edge, so half of it is on the sheet and half on the desk. The angles mirror each other.
    cairo_translate(cr, x, (mouthY + netY) / 2);
    cairo_rotate(cr, x > 0 ? 0.35 : -0.35);
    cairo_rectangle(cr, -0.1, -0.18, 0.2, 0.36);
    setColor(cr, hex(0xF6EFC2), 0.7);
    cairo_fill_preserve(cr);
    setLineWidthPx(cr, 1);
    setColor(cr, hex(0xC8BF8E), 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

void ruler(cairo_t* cr, double x, double yLow, double yHigh) {
  const double w = 0.22;
  dropShadow(
      cr, [&](cairo_t* c) { cairo_rectangle(c, x - w / 2, yLow, w, yHigh - yLow); }, 4, 5, 6, 0.35);
  cairo_rectangle(cr, x - w / 2, yLow, w, yHigh - yLow);
  linearGradient(cr, x - w / 2, 0, x + w / 2, 0, hex(0xE8F3F7), hex(0xBFD9E3), 0.85);
  cairo_fill_preserve(cr);
  setLineWidthPx(cr, 2.5);
  setColor(cr, hex(0x4E6B78));
  cairo_stroke(cr);
  int i = 0;
  // Marks are 0.1 units apart. Counting from 0 makes the first one long, then every fifth is
  // medium and every tenth long again. The limit of yHigh - 0.05 keeps marks off the far end.
  for (double y = yLow + 0.1; y < yHigh - 0.05; y += 0.1, ++i) {
    const double len = (i % 10 == 0) ? 0.11 : (i % 5 == 0 ? 0.08 : 0.05);
    cairo_move_to(cr, x - w / 2, y);
    cairo_line_to(cr, x - w / 2 + len, y);
  }
  setLineWidthPx(cr, 1.4);
  setColor(cr, hex(0x2F4550));
  cairo_stroke(cr);
}

// The point is at yLow and the eraser at yHigh. The whole body is painted yellow first and the
// wood cone, lead, eraser and metal band are laid over it, so their order matters.
void pencil(cairo_t* cr, double x, double yLow, double yHigh) {
  const double w = 0.11;
  dropShadow(
      cr, [&](cairo_t* c) { cairo_rectangle(c, x - w / 2, yLow, w, yHigh - yLow); }, 4, 5, 5, 0.4);
  auto body = [&](cairo_t* c) {
    cairo_move_to(c, x - w / 2, yLow + 0.22);
    cairo_line_to(c, x, yLow);
    cairo_line_to(c, x + w / 2, yLow + 0.22);
    cairo_line_to(c, x + w / 2, yHigh);
    cairo_line_to(c, x - w / 2, yHigh);
    cairo_close_path(c);
  };
  outlinedFill(
      cr, body,
      [&](cairo_t* c) {
        linearGradient(c, x - w / 2, 0, x + w / 2, 0, hex(0xFFD23F), hex(0xE0A800));
      },
      kInk, 1.5);
  cairo_move_to(cr, x - w / 2, yLow + 0.22);
  cairo_line_to(cr, x, yLow);
  cairo_line_to(cr, x + w / 2, yLow + 0.22);
  cairo_close_path(cr);
  setColor(cr, hex(0xF2D2A9));
  cairo_fill(cr);
  cairo_move_to(cr, x - 0.02, yLow + 0.06);
  cairo_line_to(cr, x, yLow);
  cairo_line_to(cr, x + 0.02, yLow + 0.06);
  setColor(cr, kPencil);
  cairo_fill(cr);
  cairo_rectangle(cr, x - w / 2, yHigh - 0.16, w, 0.16);
  setColor(cr, hex(0xF49AC1));
  cairo_fill(cr);
  // The band spans yHigh - 0.2 to yHigh - 0.15 and so overlaps the eraser by 0.01, which avoids a
  // yellow sliver between them.
  cairo_rectangle(cr, x - w / 2, yHigh - 0.2, w, 0.05);
  setColor(cr, hex(0xB8BCC4));
  cairo_fill(cr);
}

void doodleStar(cairo_t* cr, double x, double y, double s) {
  star(cr, x, y, s, s * 0.45, 5, 0.2);
  setLineWidthPx(cr, 2);
  setColor(cr, kPencil, 0.5);
  cairo_stroke(cr);
}

// Starts at the bottom tip, goes up the left side to the notch at y + 0.4 * s and comes back down
// the mirrored right side.
void doodleHeart(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x, y - s);
  cairo_curve_to(cr, x - s * 1.6, y + s * 0.1, x - s * 0.5, y + s * 1.2, x, y + s * 0.4);
  cairo_curve_to(cr, x + s * 0.5, y + s * 1.2, x + s * 1.6, y + s * 0.1, x, y - s);
  setLineWidthPx(cr, 2);
  setColor(cr, kPencil, 0.5);
  cairo_stroke(cr);
}

void doodleSmiley(cairo_t* cr, double x, double y, double s) {
  cairo_arc(cr, x, y, s, 0, 2 * M_PI);
  setLineWidthPx(cr, 2);
  setColor(cr, kPencil, 0.5);
  cairo_stroke(cr);
  for (double ex : {-0.35, 0.35}) {
    cairo_arc(cr, x + ex * s, y + 0.3 * s, 0.09 * s, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // Going in the negative direction from -0.4 to -pi + 0.4 passes through -pi / 2, which is the
  // bottom of the circle with y pointing up, so the mouth smiles. The positive direction would
  // trace the long way round over the top.
  cairo_arc_negative(cr, x, y + 0.1 * s, 0.55 * s, -0.4, -M_PI + 0.4);
  cairo_stroke(cr);
}

void doodleTicTacToe(cairo_t* cr, double x, double y, double s) {
  setLineWidthPx(cr, 2);
  setColor(cr, kPencil, 0.45);
  for (double t : {-s / 3, s / 3}) {
    cairo_move_to(cr, x + t, y - s);
    cairo_line_to(cr, x + t, y + s);
    cairo_move_to(cr, x - s, y + t);
    cairo_line_to(cr, x + s, y + t);
  }
  cairo_stroke(cr);
  const double c = s * 0.2;
  // The pairs are cell steps from the centre, and a step is 2 * s / 3 because the grid lines lie
  // at s / 3 on either side. The crosses fill the diagonal from upper left to lower right.
  for (auto [i, j] : {std::pair{-1, 1}, std::pair{1, -1}, std::pair{0, 0}}) {
    cairo_move_to(cr, x + i * 2 * s / 3 - c, y + j * 2 * s / 3 - c);
    cairo_line_to(cr, x + i * 2 * s / 3 + c, y + j * 2 * s / 3 + c);
    cairo_move_to(cr, x + i * 2 * s / 3 + c, y + j * 2 * s / 3 - c);
    cairo_line_to(cr, x + i * 2 * s / 3 - c, y + j * 2 * s / 3 + c);
  }
  cairo_arc(cr, x + 2 * s / 3, y + 2 * s / 3, c, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void doodleArrow(cairo_t* cr, double x, double y, double s) {
  setLineWidthPx(cr, 2);
  setColor(cr, kPencil, 0.45);
  cairo_move_to(cr, x - s, y - s * 0.4);
  cairo_curve_to(cr, x - s * 0.3, y + s * 0.6, x + s * 0.3, y - s * 0.6, x + s, y + s * 0.3);
  cairo_move_to(cr, x + s * 0.65, y + s * 0.45);
  cairo_line_to(cr, x + s, y + s * 0.3);
  cairo_line_to(cr, x + s * 0.92, y - s * 0.05);
  cairo_stroke(cr);
}

// Paints the desk from the frame up: board, grain, field markings, paper goals, then stationery
// and doodles. One random generator is passed through the grain, the markings and the goals in
// turn, so adding, removing or reordering a pencil stroke changes the jitter of those drawn after
// it.
void drawDesk(Canvas& cv, const DeskLook& look) {
  cairo_t* cr = cv.cr();
  cv.useWorld(-3.0, kDeskCentreY + 5.3, kPxPerUnit);
  Rng rng(look.seed);
  auto outer = [](cairo_t* c) { roundedRect(c, -2.985, -5.43, 5.97, 10.51, 0.14); };
  dropShadow(cr, outer, 6, 8, 14, 0.5);
  cairo_new_path(cr);
  outer(cr);
  linearGradient(cr, -3, 5, 3, -5.4, lighter(look.edge, 0.1), darker(look.edge, 0.25));
  cairo_fill_preserve(cr);
  setLineWidthPx(cr, 3);
  setColor(cr, kInk);
  cairo_stroke(cr);

  auto top = [](cairo_t* c) {
    roundedRect(c, -kTopX, kTopYLow, 2 * kTopX, kTopYHigh - kTopYLow, 0.08);
  };
  cairo_new_path(cr);
  top(cr);
  linearGradient(cr, -2.9, 5.0, 2.9, -5.3, lighter(look.wood, 0.08), darker(look.wood, 0.06));
  cairo_fill(cr);
  cairo_save(cr);
  top(cr);
  cairo_clip(cr);
  woodGrain(cr, look, rng);
  // A soft highlight along the top-left edge gives the board its thickness.
  cairo_rectangle(cr, -kTopX, kTopYHigh - 0.05, 2 * kTopX, 0.05);
  cairo_rectangle(cr, -kTopX, kTopYLow, 0.05, kTopYHigh - kTopYLow);
  setColor(cr, hex(0xFFFFFF), 0.18);
  cairo_fill(cr);
  cairo_restore(cr);

  // Field markings: boundary, centre line and circle, goal boxes.
  const double cy = kDeskCentreY;
  pencilLine(cr, rng, -2.6, cy, 2.6, cy, 2.2, 0.32);
  pencilCircle(cr, rng, 0, cy, 0.8, 2.2, 0.32);
  cairo_arc(cr, 0, cy, 0.05, 0, 2 * M_PI);
  setColor(cr, kPencil, 0.35);
  cairo_fill(cr);
  pencilLine(cr, rng, -2.6, -4.9, -2.6, 4.55, 1.6, 0.2);
  pencilLine(cr, rng, 2.6, -4.9, 2.6, 4.55, 1.6, 0.2);
  // d points from the mouth into the field, so the boxes end at -4.75 + 0.95 = -3.8 and 4.4 - 0.95
  // = 3.45. Three sides are drawn and the one at the mouth is left open.
  for (auto [mouth, d] : {std::pair{-4.75, 1.0}, std::pair{4.4, -1.0}}) {
    const double depth = mouth + d * 0.95;
    pencilLine(cr, rng, -1.6, mouth, -1.6, depth, 2, 0.25);
    pencilLine(cr, rng, 1.6, mouth, 1.6, depth, 2, 0.25);
    pencilLine(cr, rng, -1.6, depth, 1.6, depth, 2, 0.25);
  }

  // The goals come after the markings so that their paper covers any lines beneath. Mouths and
  // nets both mirror about the centre line, as (-4.75 + 4.4) / 2 = -0.175, so moving one goal
  // means moving the other.
  paperGoal(cr, rng, -4.75, -5.25);
  paperGoal(cr, rng, 4.4, 4.9);

  // Stationery and doodles sit outside the lanes: side margins and the corners by the goals.
  if (look.rulerOnRight) {
    ruler(cr, 2.77, -3.2, 2.2);
    pencil(cr, -2.77, -1.4, 1.3);
  } else {
    ruler(cr, -2.77, -2.4, 3.0);
    pencil(cr, 2.77, -2.6, 0.1);
  }
  // Doodles must stay farther than 1.3 units from the middle, the half-width of the paper sheets,
  // since they are drawn last and would otherwise land on a goal.
  if (look.doodleSet == 0) {
    doodleStar(cr, -2.1, -5.08, 0.16);
    doodleHeart(cr, 2.1, 4.74, 0.13);
    doodleSmiley(cr, -2.05, 4.74, 0.15);
    doodleArrow(cr, 2.05, -5.08, 0.22);
  } else {
    doodleTicTacToe(cr, 2.1, -5.06, 0.17);
    doodleStar(cr, 1.75, 4.74, 0.12);
    doodleStar(cr, 2.2, 4.8, 0.09);
    doodleSmiley(cr, -2.1, -5.07, 0.15);
    doodleHeart(cr, -2.05, 4.74, 0.13);
  }
}

// Colours and floor type for one room. With tiles set, floorA and floorB alternate as a
// checkerboard; without it they are the two ends of a random blend for each plank.
struct RoomLook {
  Rgb floorA, floorB, wall, chair, accent, bag, bagStrap;
  bool tiles;
  std::uint64_t seed;
};

// Drawn in local coordinates with the backrest at negative y, so an upward-facing chair needs no
// rotation and the other is turned by half a circle. The save and restore keep that transform from
// reaching later drawing.
void chair(cairo_t* cr, double cx, double cy, bool facingUp, Rgb colour) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (!facingUp) cairo_rotate(cr, M_PI);
  // Legs first (metal), then the seat and backrest.
  for (double lx : {-0.62, 0.62})
    for (double ly : {-0.5, 0.45}) {
      cairo_arc(cr, lx, ly, 0.06, 0, 2 * M_PI);
      setColor(cr, hex(0x9AA1AD));
      cairo_fill_preserve(cr);
      setLineWidthPx(cr, 2);
      setColor(cr, kInk);
      cairo_stroke(cr);
    }
  auto seat = [](cairo_t* c) { roundedRect(c, -0.62, -0.5, 1.24, 0.95, 0.16); };
  dropShadow(cr, seat, 6, 8, 10, 0.4);
  outlinedFill(
      cr, seat,
      [&](cairo_t* c) {
        linearGradient(c, 0, 0.45, 0, -0.5, lighter(colour, 0.15), darker(colour, 0.1));
      },
      kInk, 1.5);
  auto back = [](cairo_t* c) { roundedRect(c, -0.7, -0.78, 1.4, 0.22, 0.1); };
  dropShadow(cr, back, 6, 8, 10, 0.4);
  outlinedFill(
      cr, back, [&](cairo_t* c) { setColor(c, darker(colour, 0.2)); }, kInk, 1.5);
  cairo_restore(cr);
}

// Body, pocket and top handle are placed around a local origin, so cx, cy and rot move the bag as
// a whole.
void backpack(cairo_t* cr, double cx, double cy, double rot, Rgb colour, Rgb strap) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  auto body = [](cairo_t* c) { roundedRect(c, -0.45, -0.6, 0.9, 1.2, 0.3); };
  dropShadow(cr, body, 6, 8, 12, 0.45);
  outlinedFill(
      cr, body,
      [&](cairo_t* c) {
        linearGradient(c, -0.45, 0.6, 0.45, -0.6, lighter(colour, 0.12), darker(colour, 0.12));
      },
      kInk, 1.5);
  auto pocket = [](cairo_t* c) { roundedRect(c, -0.32, -0.5, 0.64, 0.5, 0.14); };
  outlinedFill(
      cr, pocket, [&](cairo_t* c) { setColor(c, darker(colour, 0.18)); }, kInk, 1.2);
  capsule(cr, -0.25, 0.62, 0.25, 0.62, 0.06);
  setLineWidthPx(cr, 2);
  setColor(cr, strap);
  cairo_fill_preserve(cr);
  setColor(cr, kInk);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void paperBall(cairo_t* cr, double x, double y, double r) {
  dropShadow(
      cr, [&](cairo_t* c) { cairo_arc(c, x, y, r, 0, 2 * M_PI); }, 4, 5, 6, 0.35);
  outlinedFill(
      cr, [&](cairo_t* c) { cairo_arc(c, x, y, r, 0, 2 * M_PI); },
      [](cairo_t* c) { setColor(c, hex(0xF4F1EA)); }, kInk, 1.2);
  cairo_move_to(cr, x - r * 0.6, y + r * 0.1);
  cairo_line_to(cr, x - r * 0.1, y - r * 0.3);
  cairo_line_to(cr, x + r * 0.5, y + r * 0.2);
  cairo_move_to(cr, x - r * 0.2, y + r * 0.6);
  cairo_line_to(cr, x + r * 0.1, y + r * 0.1);
  setLineWidthPx(cr, 1.2);
  setColor(cr, hex(0x9A968C));
  cairo_stroke(cr);
}

// Layers go floor, vignette, wall strip, then chairs and loose items. Room 1 gets the chalkboard
// and any other number the cream wall, and the same test picks the side on which the bag and the
// litter lie. The view spans x -3.6 to 3.6 and y -6.4 to 6.4.
void drawRoom(Canvas& cv, const RoomLook& look, int room) {
  cairo_t* cr = cv.cr();
  cv.useWorld(-3.6, 6.4, kPxPerUnit);
  Rng rng(look.seed);
  // Floor.
  if (look.tiles) {
    const double t = 0.8;
    for (int i = -6; i < 6; ++i)
      for (int j = -9; j < 9; ++j) {
        cairo_rectangle(cr, i * t, j * t, t, t);
        // The bit test works for negative sums too: -15 & 1 is 1, whereas -15 % 2 would be -1.
        setColor(cr, ((i + j) & 1) ? look.floorA : look.floorB);
        cairo_fill(cr);
      }
    // Joints are collected into one path after all tiles are down. No tile can then cover them,
    // and the half-transparent lines do not darken where they cross.
    for (int i = -6; i < 6; ++i) {
      cairo_move_to(cr, i * t, -7);
      cairo_line_to(cr, i * t, 7);
    }
    for (int j = -9; j < 9; ++j) {
      cairo_move_to(cr, -4, j * t);
      cairo_line_to(cr, 4, j * t);
    }
    setLineWidthPx(cr, 1.5);
    setColor(cr, darker(look.floorA, 0.25), 0.5);
    cairo_stroke(cr);
  } else {
    const double plank = 0.42;
    for (int j = -17; j < 17; ++j) {
      const double off = rng.range(0, 2.0);
      // Each row starts at -4 or up to 2 units further left, which staggers the joints while still
      // covering the view's left edge at -3.6.
      for (double x = -4.0 - off; x < 4.0; x += 2.2) {
        cairo_rectangle(cr, x, j * plank, 2.2, plank);
        setColor(cr, mix(look.floorA, look.floorB, rng.next()));
        cairo_fill_preserve(cr);
        setLineWidthPx(cr, 1.5);
        setColor(cr, darker(look.floorA, 0.35), 0.55);
        cairo_stroke(cr);
      }
    }
  }
  // A gentle vignette pulls the eye to the desk.
  cairo_rectangle(cr, -3.6, -6.4, 7.2, 12.8);
  // The darkening is zero up to radius 3.5 and would reach 0.35 at radius 8. A corner of the view
  // is about 7.34 from the centre, giving (7.34 - 3.5) / 4.5 * 0.35, about 0.30. It is painted
  // before the wall and the furniture, so they keep their full colours.
  cairo_pattern_t* v = cairo_pattern_create_radial(0, 0, 3.5, 0, 0, 8.0);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0.05, 0.03, 0.1, 0.35);
  cairo_set_source(cr, v);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this releases just the one taken at
  // creation.
  cairo_pattern_destroy(v);

  // The wall strip at the top of the view.
  auto wall = [](cairo_t* c) { cairo_rectangle(c, -3.7, 5.75, 7.4, 0.8); };
  dropShadow(cr, wall, 0, 10, 14, 0.4);
  cairo_new_path(cr);
  wall(cr);
  setColor(cr, look.wall);
  cairo_fill(cr);
  if (room == 1) {
    // Chalkboard edge with its tray and chalk.
    cairo_rectangle(cr, -3.7, 5.95, 7.4, 0.6);
    setColor(cr, hex(0x2F4F3A));
    cairo_fill(cr);
    cairo_move_to(cr, -2.8, 6.3);
    cairo_curve_to(cr, -2.0, 6.45, -1.4, 6.15, -0.6, 6.32);
    cairo_move_to(cr, 0.9, 6.25);
    cairo_line_to(cr, 2.1, 6.35);
    setLineWidthPx(cr, 3);
    setColor(cr, hex(0xFFFFFF), 0.35);
    cairo_stroke(cr);
    // The tray is painted after the board and before the chalk, whose pieces lie at y 5.85, the
    // middle of the tray.
    outlinedFill(
        cr, [](cairo_t* c) { cairo_rectangle(c, -3.7, 5.75, 7.4, 0.2); },
        [](cairo_t* c) { setColor(c, hex(0x7A7F8C)); }, kInk, 1.5);
    capsule(cr, 1.2, 5.85, 1.5, 5.85, 0.045);
    setColor(cr, hex(0xFFFFFF));
    cairo_fill(cr);
    capsule(cr, -1.7, 5.85, -1.5, 5.86, 0.045);
    setColor(cr, hex(0xFFE28A));
    cairo_fill(cr);
  } else {
    // Cream wall with a yellow cubby shelf and pinned drawings.
    cairo_rectangle(cr, -3.7, 5.75, 7.4, 0.12);
    setColor(cr, look.accent);
    cairo_fill(cr);
    // Four sheets, 1.6 units apart at x -2.8, -1.2, 0.4 and 2.0, take turns between two paper and
    // two dot colours.
    for (int i = 0; i < 4; ++i) {
      const double x = -2.8 + i * 1.6;
      auto sheet = [x](cairo_t* c) { cairo_rectangle(c, x - 0.3, 5.97, 0.6, 0.45); };
      outlinedFill(
          cr, sheet, [i](cairo_t* c) { setColor(c, i % 2 ? hex(0xFFFFFF) : hex(0xFFE9B0)); }, kInk,
          1.2);
      cairo_arc(cr, x, 6.35, 0.04, 0, 2 * M_PI);
      setColor(cr, kCoral);
      cairo_fill(cr);
      cairo_arc(cr, x, 6.15, 0.12, 0, 2 * M_PI);
      setColor(cr, i % 2 ? look.accent : hex(0xE07A3F), 0.8);
      cairo_fill(cr);
    }
  }

  // Chairs at both ends, a bag and litter in the side strips.
  chair(cr, 0, -6.05, true, look.chair);
  chair(cr, 0, 5.55, false, look.chair);
  // The desk's frame ends at 2.985 and the view at 3.6, so loose items are centred in that narrow
  // strip and the view's edge may crop them. The bag takes one side; the paper ball and the small
  // tilted item take the other.
  backpack(cr, room == 1 ? -3.45 : 3.45, room == 1 ? -2.2 : 1.4, room == 1 ? 0.25 : -0.3, look.bag,
           look.bagStrap);
  paperBall(cr, room == 1 ? 3.3 : -3.3, room == 1 ? 2.6 : -3.1, 0.14);
  if (room == 1) {
    cairo_save(cr);
    cairo_translate(cr, 3.35, -3.8);
    cairo_rotate(cr, 0.4);
    outlinedFill(
        cr, [](cairo_t* c) { roundedRect(c, -0.2, -0.45, 0.4, 0.9, 0.04); },
        [](cairo_t* c) { setColor(c, hex(0x5E5E9A)); }, kInk, 1.5);
    cairo_restore(cr);
  } else {
    cairo_save(cr);
    cairo_translate(cr, -3.35, 3.6);
    cairo_rotate(cr, -0.5);
    outlinedFill(
        cr, [](cairo_t* c) { roundedRect(c, -0.22, -0.35, 0.44, 0.7, 0.2); },
        [](cairo_t* c) { setColor(c, hex(0xFDBB30)); }, kInk, 1.5);
    cairo_restore(cr);
  }
}

}  // namespace

// The looks are local variables, so each lambda captures its own copy for when the drawing runs
// later. Their values are given by position and must follow the field order of DeskLook and
// RoomLook.
void addDeskImages(Registry& r) {
  const DeskLook desk1{hex(0xD9A566), hex(0xB9834A), hex(0x8A5A2B), 11, true, 0};
  const DeskLook desk2{hex(0xE6C38E), hex(0xC79A62), hex(0x5E3B22), 23, false, 1};
  // The size follows from the desk frame at 128 pixels per unit: 6.0 * 128 = 768 and 10.6 * 128 =
  // 1356.8, rounded to 1357. Changing the frame or the scale means changing these numbers as well.
  r["desks/desk1"] = {768, 1357, [desk1](Canvas& c) { drawDesk(c, desk1); }};
  r["desks/desk2"] = {768, 1357, [desk2](Canvas& c) { drawDesk(c, desk2); }};
  const RoomLook room1{hex(0x8E97A8), hex(0x7C869A), hex(0xB7BDC9),
                       hex(0x5E5E9A), hex(0x5E5E9A), hex(0x46627A),
                       hex(0x2F3E4D), true,          31};
  const RoomLook room2{hex(0xB4693A), hex(0xC47C45), hex(0xF6E7C8),
                       hex(0xFDBB30), hex(0xFDBB30), hex(0xE07A3F),
                       hex(0x7A3E1C), false,         37};
  // The same scale applies to the 7.2 by 12.8 view: 921.6 and 1638.4 pixels, rounded to 922 and
  // 1638, so desk and room images line up without resizing.
  r["desks/class1"] = {922, 1638, [room1](Canvas& c) { drawRoom(c, room1, 1); }};
  r["desks/class2"] = {922, 1638, [room2](Canvas& c) { drawRoom(c, room2, 2); }};
}

}  // namespace tiltaro::art
