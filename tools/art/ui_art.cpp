// Screen-space pieces at the 900 x 1600 reference size: buttons, panels, sliders,
// meters, bubbles, icons, the splash screen and plain shapes for tinting.
// Plates keep even corners and vertical-only gradients so they stretch as 9-slices.
#include <cmath>
#include <string>

#include "registry.hpp"

namespace tiltaro::art {
namespace {

// Strokes are centred on the edge, so half of this, 1.5 pixels, falls outside the shape.
constexpr double kOutline = 3.0;

// A rounded plate that fits its canvas with room for the shadow at the bottom right.
void plate(Canvas& cv, Rgb top, Rgb bottom, double radius, double pressDown = 0,
           double shadow = 5) {
  cairo_t* cr = cv.cr();
  // Ten pixels are held back in each direction. A 240 x 96 button gets a 230 x 86 plate starting
  // at 3, which leaves 7 pixels at the right and bottom for the outline and shadow.
  const double w = cv.width() - 10, h = cv.height() - 10;
  // Pressing moves only the top edge: with pressDown = 4 the plate of a 96-pixel button runs from
  // 7 to 89 instead of 3 to 89.
  auto shape = [&](cairo_t* c) { roundedRect(c, 3, 3 + pressDown, w, h - pressDown, radius); };
  // One number sets the whole shadow: 5 gives an offset of 3.5 by 5 pixels and a blur of 6.
  if (shadow > 0) dropShadow(cr, shape, shadow * 0.7, shadow, shadow * 1.2, 0.4);
  cairo_new_path(cr);
  shape(cr);
  // The gradient starts and ends on the plate's own edges, so a pressed plate still shows both
  // full colours.
  linearGradient(cr, 0, 3 + pressDown, 0, 3 + h, top, bottom);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, kOutline);
  setColor(cr, kInk);
  cairo_stroke(cr);
  // Top gloss, inset from the edge so stretching keeps it even.
  roundedRect(cr, 3 + radius * 0.5, 3 + pressDown + 4, w - radius, std::min(h * 0.32, 40.0),
              radius * 0.4);
  // The gloss covers about a third of the plate but stops at 40 pixels: a height of 86 gives 27.5,
  // while one of 390 would give 124.8 and is cut to 40.
  setColor(cr, hex(0xFFFFFF), 0.28);
  cairo_fill(cr);
}

void roundButton(Canvas& cv, Rgb top, Rgb bottom) {
  cairo_t* cr = cv.cr();
  // Drawn for a 96 x 96 canvas: the disc spans 5 to 87, the same range as the gradient, and leaves
  // space at the right and bottom for the shadow.
  auto disc = [](cairo_t* c) { cairo_arc(c, 46, 46, 41, 0, 2 * M_PI); };
  dropShadow(cr, disc, 3, 4, 5, 0.4);
  cairo_new_path(cr);
  disc(cr);
  linearGradient(cr, 0, 5, 0, 87, top, bottom);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, kOutline + 1);
  setColor(cr, kInk);
  cairo_stroke(cr);
  ellipse(cr, 46, 24, 24, 10);
  setColor(cr, hex(0xFFFFFF), 0.3);
  cairo_fill(cr);
}

// Works on the path the caller has built and uses it up. The wide ink stroke goes down first and
// the narrower one on top, which leaves a 2.5 pixel rim on each side: a width of 5 is inked at 10.
void inkStroke(cairo_t* cr, double w, Rgb fill) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, w + 5);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, w);
  setColor(cr, fill);
  cairo_stroke(cr);
}

// Coordinates are those of roundButton, whose disc is centred on (46, 46), so the button has to be
// drawn first.
void speaker(cairo_t* cr, bool on) {
  auto body = [](cairo_t* c) {
    cairo_move_to(c, 24, 38);
    cairo_line_to(c, 36, 38);
    cairo_line_to(c, 50, 26);
    cairo_line_to(c, 50, 66);
    cairo_line_to(c, 36, 54);
    cairo_line_to(c, 24, 54);
    cairo_close_path(c);
  };
  body(cr);
  cairo_set_line_width(cr, 4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  setColor(cr, kPaper);
  cairo_fill(cr);
  if (on) {
    for (double r : {10.0, 19.0}) {
      // Each wave needs an empty path, since cairo_arc would otherwise draw a line to it from the
      // current point.
      cairo_new_path(cr);
      cairo_arc(cr, 52, 46, r, -0.8, 0.8);
      inkStroke(cr, 4.5, kPaper);
    }
  } else {
    cairo_move_to(cr, 58, 36);
    cairo_line_to(cr, 74, 56);
    // Both bars of the cross share one path, so all the ink lies under all the colour. Stroked one
    // by one, the second bar's rim would cut across the first.
    cairo_move_to(cr, 74, 36);
    cairo_line_to(cr, 58, 56);
    inkStroke(cr, 5, hex(0xFF6B6B));
  }
}

// Positions are fixed for a 160 x 160 canvas. The flag picks the corner the tail points to: lower
// left or upper right.
void bubble(Canvas& cv, Rgb top, Rgb bottom, bool tailDownLeft) {
  cairo_t* cr = cv.cr();
  auto shape = [&](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_arc(c, 78, 76, 62, 0, 2 * M_PI);
    if (tailDownLeft) {
      cairo_move_to(c, 36, 116);
      cairo_line_to(c, 14, 148);
      cairo_line_to(c, 66, 134);
    } else {
      cairo_move_to(c, 120, 36);
      cairo_line_to(c, 148, 8);
      cairo_line_to(c, 134, 56);
    }
    cairo_close_path(c);
  };
  dropShadow(cr, shape, 4, 5, 6, 0.4);
  cairo_new_path(cr);
  shape(cr);
  // The outline is stroked before the fill, so of its 6 pixels the outer 3 stay clear of the
  // colour.
  cairo_set_line_width(cr, kOutline * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, 0, 10, 0, 150, top, bottom);
  cairo_fill(cr);
  // The pale disc has a radius of 50 inside one of 62, leaving a coloured ring 12 pixels wide.
  cairo_arc(cr, 78, 76, 50, 0, 2 * M_PI);
  setColor(cr, hex(0xFFFFFF), 0.9);
  cairo_fill(cr);
}

void woodBackground(cairo_t* cr, double w, double h, std::uint64_t seed) {
  cairo_rectangle(cr, 0, 0, w, h);
  linearGradient(cr, 0, 0, w, h, hex(0xE4B478), hex(0xC98F55));
  cairo_fill(cr);
  // A fixed seed gives the same grain on each run.
  Rng rng(seed);
  // The number of grain lines follows the width: 900 pixels give 64 lines and 512 give 36.
  for (int i = 0; i < static_cast<int>(w / 14); ++i) {
    // The order of the random calls is part of the picture: adding, removing or moving one changes
    // all the lines after it.
    const double x0 = rng.range(0, w), amp = rng.range(3, 12), ph = rng.range(0, 6.28);
    cairo_move_to(cr, x0, 0);
    // A full wave takes about 1047 pixels of height, so steps of 16 pixels look smooth.
    for (double y = 0; y <= h; y += 16) cairo_line_to(cr, x0 + amp * std::sin(y * 0.006 + ph), y);
    cairo_set_line_width(cr, rng.range(1.5, 4));
    setColor(cr, hex(0xB9834A), rng.range(0.15, 0.35));
    // Each line is stroked on its own because its width and opacity differ from the others.
    cairo_stroke(cr);
  }
}

// All sizes are fractions of r, so the coin keeps its look at any size. The path must be empty on
// entry, because the arcs are added without starting a new one.
void bigCoin(cairo_t* cr, double cx, double cy, double r) {
  dropShadow(
      cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, r, 0, 2 * M_PI); }, r * 0.12, r * 0.16, r * 0.15,
      0.45);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_line_width(cr, r * 0.07);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  linearGradient(cr, cx - r, cy - r, cx + r, cy + r, hex(0xEEF1F5), hex(0x9AA1AD));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * M_PI);
  linearGradient(cr, cx - r, cy - r, cx + r, cy + r, hex(0xFFFFFF), hex(0xC4CAD3));
  cairo_fill(cr);
  // Three stars make the relief: a dark one shifted down and right, a white one shifted up and
  // left, and the grey face on top. At r = 120 the dark one moves by 3.6 and 4.8 pixels, so only
  // thin edges show.
  star(cr, cx + r * 0.03, cy + r * 0.04, r * 0.45, r * 0.2, 5);
  setColor(cr, hex(0x8A92A0));
  cairo_fill(cr);
  star(cr, cx - r * 0.035, cy - r * 0.035, r * 0.45, r * 0.2, 5);
  setColor(cr, hex(0xFFFFFF));
  cairo_fill(cr);
  star(cr, cx, cy, r * 0.45, r * 0.2, 5);
  linearGradient(cr, cx - r * 0.4, cy - r * 0.4, cx + r * 0.4, cy + r * 0.4, hex(0xCDD2DA),
                 hex(0x959DAA));
  cairo_fill(cr);
  ellipse(cr, cx - r * 0.4, cy - r * 0.45, r * 0.22, r * 0.1);
  setColor(cr, hex(0xFFFFFF), 0.8);
  cairo_fill(cr);
}

// The net spans y..y+depth; `mouthDown` puts the open side at the bottom.
void paperGoalTopDown(cairo_t* cr, double cx, double y, double w, double depth, bool mouthDown) {
  dropShadow(
      cr, [&](cairo_t* c) { cairo_rectangle(c, cx - w / 2 - 20, y - 12, w + 40, depth + 24); }, 6,
      8, 10, 0.35);
  // The sheet is larger than the net by 20 pixels at each side and 12 above and below. A 420 x 110
  // goal at x = 450, y = 1380 gets paper from 220 to 680 and from 1368 to 1502.
  cairo_rectangle(cr, cx - w / 2 - 20, y - 12, w + 40, depth + 24);
  setColor(cr, hex(0xFBF7EC));
  cairo_fill(cr);
  // The clip cuts the diagonals off at the net's edge. It has to be lifted before the frame is
  // drawn, or the outer half of the frame's line would be lost.
  cairo_save(cr);
  cairo_rectangle(cr, cx - w / 2, y, w, depth);
  cairo_clip(cr);
  // Starting one depth to the left lets diagonals that begin outside still cross the net's left
  // part. The depth must be above zero, or t would never reach the end.
  for (double t = -depth; t < w + depth; t += depth / 4) {
    cairo_move_to(cr, cx - w / 2 + t, y);
    cairo_line_to(cr, cx - w / 2 + t + depth, y + depth);
    cairo_move_to(cr, cx - w / 2 + t + depth, y);
    cairo_line_to(cr, cx - w / 2 + t, y + depth);
  }
  cairo_set_line_width(cr, 2);
  setColor(cr, hex(0x3C3A3E), 0.55);
  cairo_stroke(cr);
  cairo_restore(cr);
  // With y = 1380 and depth 110, a goal opening upwards has its mouth at 1380 and its back at
  // 1490. With mouthDown the two swap.
  const double mouth = mouthDown ? y + depth : y, back = mouthDown ? y : y + depth;
  // The frame goes post, back bar, post and leaves the mouth open.
  cairo_move_to(cr, cx - w / 2, mouth);
  cairo_line_to(cr, cx - w / 2, back);
  cairo_line_to(cr, cx + w / 2, back);
  cairo_line_to(cr, cx + w / 2, mouth);
  cairo_set_line_width(cr, depth * 0.09);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, hex(0x3C3A3E));
  cairo_stroke(cr);
  // The goal line closes the mouth and sticks out 12 pixels on each side, reusing the frame's
  // width and colour.
  cairo_move_to(cr, cx - w / 2 - 12, mouth);
  cairo_line_to(cr, cx + w / 2 + 12, mouth);
  cairo_stroke(cr);
}

void title(cairo_t* cr, const std::string& text, double size, double cx, double cy) {
  // The same function feeds the shadow mask and the visible text, so the two match exactly.
  auto word = [&](cairo_t* c) { centredTextPath(c, displayFont(), size, text, cx, cy); };
  dropShadow(cr, word, size * 0.05, size * 0.07, size * 0.05, 0.5);
  // The text is appended to the current path, so anything left there would be outlined with it.
  cairo_new_path(cr);
  word(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Layers go from widest to narrowest. At size 190 the ink is 30.4 pixels wide and the orange
  // 13.3, so 15.2 and 6.65 pixels reach beyond the letters before the fill covers the inside.
  cairo_set_line_width(cr, size * 0.16);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, size * 0.07);
  setColor(cr, hex(0xFF8C42));
  cairo_stroke_preserve(cr);
  linearGradient(cr, 0, cy - size * 0.4, 0, cy + size * 0.4, hex(0xFFFFFF), hex(0xFFE7A8));
  cairo_fill(cr);
}

void drawSplash(Canvas& cv) {
  cairo_t* cr = cv.cr();
  woodBackground(cr, 900, 1600, 41);
  // Pencil field markings and a paper goal, the game's desk at a glance.
  cairo_arc(cr, 450, 1010, 230, 0, 2 * M_PI);
  // The move starts a separate piece of path, so no line links the circle to the halfway line.
  cairo_move_to(cr, 0, 1010);
  cairo_line_to(cr, 900, 1010);
  cairo_set_line_width(cr, 4);
  setColor(cr, hex(0x3C3A3E), 0.3);
  cairo_stroke(cr);
  paperGoalTopDown(cr, 450, 1380, 420, 110, false);
  // The coin shares its centre with the pencil circle and is painted later, so it covers the line
  // behind it.
  bigCoin(cr, 450, 1010, 120);
  // Motion streaks of a flicked coin.
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 270 + i * 40, 1180 + i * 30);
    cairo_line_to(cr, 350 + i * 40, 1110 + i * 30);
  }
  cairo_set_line_width(cr, 10);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, hex(0xFFFFFF), 0.7);
  cairo_stroke(cr);
  // A soft light pool behind the title lifts it off the wood.
  cairo_save(cr);
  cairo_translate(cr, 450, 500);
  // Stretches the circle of radius 300 into an oval reaching 480 pixels sideways and 225 up and
  // down.
  cairo_scale(cr, 1.6, 0.75);
  {
    // The pattern is built by hand because radialGradient uses one opacity for both ends, and this
    // glow has to fade out. Keeping the same colour at zero opacity stops the rim from shifting in
    // tone.
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 40, 0, 0, 300);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.96, 0.86, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.96, 0.86, 0.0);
    cairo_set_source(cr, glow);
    cairo_pattern_destroy(glow);
  }
  cairo_arc(cr, 0, 0, 300, 0, 2 * M_PI);
  cairo_fill(cr);
  // The stretch must be gone before the title, or the letters would be distorted too.
  cairo_restore(cr);
  title(cr, "Tiltaro", 190, 450, 470);
  auto tagline = [](cairo_t* c) {
    centredTextPath(c, bodyFont(), 44, "flick football on your desk", 450, 610);
  };
  cairo_new_path(cr);
  tagline(cr);
  cairo_set_line_width(cr, 8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kInk);
  // The ink is 8 pixels wide, and the fill that follows leaves 4 of them around the letters.
  cairo_stroke_preserve(cr);
  setColor(cr, kPaper);
  cairo_fill(cr);
}

void drawIcon(Canvas& cv) {
  cairo_t* cr = cv.cr();
  cairo_save(cr);
  roundedRect(cr, 0, 0, 512, 512, 96);
  // The clip limits everything up to the restore to the rounded square, so the icon's corners stay
  // transparent.
  cairo_clip(cr);
  woodBackground(cr, 512, 512, 43);
  paperGoalTopDown(cr, 256, 40, 300, 90, true);
  // The streaks come before the coin, which then covers the upper ends of the second and third.
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 110 + i * 34, 470 - i * 10);
    cairo_line_to(cr, 180 + i * 34, 390 - i * 10);
  }
  cairo_set_line_width(cr, 14);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, hex(0xFFFFFF), 0.75);
  cairo_stroke(cr);
  bigCoin(cr, 280, 300, 130);
  cairo_restore(cr);
  // Drawn after the clip is lifted. A 6 pixel line set 3 pixels in reaches exactly to the image's
  // edge.
  roundedRect(cr, 3, 3, 506, 506, 94);
  cairo_set_line_width(cr, 6);
  setColor(cr, kInk);
  cairo_stroke(cr);
}

void drawAimLine(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // Soft round-ended stroke: nested capsules build a solid core with a feathered rim.
  for (int i = 0; i < 6; ++i) {
    // The radius shrinks from 7.5 to 4.5. Two layers at 0.22 already add up to about 0.39, so
    // opacity rises inwards until the last, solid layer. The widest capsule stays half a pixel
    // inside the 64 x 16 image.
    const double r = 7.5 - i * 0.6;
    capsule(cr, 8, 8, 56, 8, r);
    cairo_set_source_rgba(cr, 1, 1, 1, i == 5 ? 1.0 : 0.22);
    cairo_fill(cr);
  }
}

void drawMeterBg(Canvas& cv) {
  cairo_t* cr = cv.cr();
  auto track = [](cairo_t* c) { roundedRect(c, 4, 4, 36, 388, 18); };
  dropShadow(cr, track, 3, 4, 5, 0.4);
  cairo_new_path(cr);
  track(cr);
  linearGradient(cr, 4, 0, 40, 0, hex(0x2B2D42), hex(0x3F4260));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, kOutline);
  setColor(cr, kInk);
  cairo_stroke(cr);
  for (int i = 1; i < 4; ++i) {
    // The track is 388 pixels high, so quarter marks are 97 apart, at 101, 198 and 295.
    cairo_move_to(cr, 10, 4 + i * 97);
    cairo_line_to(cr, 34, 4 + i * 97);
  }
  cairo_set_line_width(cr, 2);
  setColor(cr, hex(0xFFFFFF), 0.2);
  cairo_stroke(cr);
}

void drawMeterFill(Canvas& cv, Rgb light, Rgb dark) {
  cairo_t* cr = cv.cr();
  // Leaves 5 pixels to the edge of the track drawn by drawMeterBg on all sides. The radius is half
  // the width, which makes the ends fully round.
  roundedRect(cr, 9, 9, 26, 378, 13);
  linearGradient(cr, 9, 0, 35, 0, light, dark);
  cairo_fill(cr);
  roundedRect(cr, 13, 14, 7, 368, 3.5);
  setColor(cr, hex(0xFFFFFF), 0.45);
  cairo_fill(cr);
}

void drawSliderBg(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // The radius is half the height, so the ends are half circles and only x = 15 to 23 is straight.
  roundedRect(cr, 3, 8, 32, 24, 12);
  linearGradient(cr, 0, 8, 0, 32, hex(0x23243A), hex(0x3F4260));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, kOutline);
  setColor(cr, kInk);
  cairo_stroke(cr);
}

void drawSliderFill(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // Sits 3 pixels inside the slider's background and has its straight part at the same x = 15 to
  // 23, so both can be stretched at the same columns.
  roundedRect(cr, 6, 11, 26, 18, 9);
  linearGradient(cr, 0, 11, 0, 29, lighter(kTeal, 0.3), darker(kTeal, 0.15));
  cairo_fill(cr);
  roundedRect(cr, 10, 13, 18, 5, 2.5);
  setColor(cr, hex(0xFFFFFF), 0.45);
  cairo_fill(cr);
}

void drawRow(Canvas& cv) {
  plate(cv, hex(0xFFFBF0), hex(0xF1E6CF), 24, 0, 4);
  cairo_t* cr = cv.cr();
  // A rank disc slot at the left.
  cairo_arc(cr, 56, 46, 30, 0, 2 * M_PI);
  // The disc is centred at y = 46, the middle of the plate that runs from 3 to 89.
  setColor(cr, hex(0x5E5E9A), 0.18);
  cairo_fill(cr);
}

void drawCard(Canvas& cv) {
  plate(cv, hex(0xFFFBF0), hex(0xF0E3C8), 36, 0, 6);
  cairo_t* cr = cv.cr();
  // The strip's width follows the canvas: 820 pixels give a strip of 762.
  roundedRect(cr, 24, 18, cv.width() - 58, 10, 5);
  setColor(cr, kTeal, 0.8);
  cairo_fill(cr);
}

}  // namespace

// Each size here becomes the canvas its drawing gets. Helpers with fixed coordinates, such as
// roundButton and bubble, depend on it, so a size cannot be changed on its own.
void addUiImages(Registry& r) {
  r["ui/button"] = {240, 96, [](Canvas& c) { plate(c, hex(0xFFFBF0), hex(0xE9DCC0), 26); }};
  // Has the size and corner radius of the plain button, so the two can be swapped without a jump.
  // The lower top edge and smaller shadow make it look pushed in.
  r["ui/button_pressed"] = {240, 96,
                            [](Canvas& c) { plate(c, hex(0xE6D9BE), hex(0xD2C3A4), 26, 4, 2); }};
  r["ui/button_primary"] = {
      240, 96, [](Canvas& c) { plate(c, lighter(kTeal, 0.25), darker(kTeal, 0.12), 26); }};
  r["ui/panel"] = {600, 400, [](Canvas& c) { plate(c, hex(0xFFFBF0), hex(0xF0E3C8), 40, 0, 8); }};
  r["ui/card"] = {820, 300, drawCard};
  r["ui/slider_bg"] = {40, 40, drawSliderBg};
  r["ui/slider_fill"] = {40, 40, drawSliderFill};
  r["ui/meter_bg"] = {48, 400, drawMeterBg};
  r["ui/meter_fill"] = {48, 400, [](Canvas& c) { drawMeterFill(c, hex(0xFFFFFF), hex(0xD6D9E0)); }};
  r["ui/meter_fill_own"] = {
      48, 400, [](Canvas& c) { drawMeterFill(c, lighter(kTeal, 0.3), darker(kTeal, 0.15)); }};
  r["ui/meter_fill_opponent"] = {
      48, 400, [](Canvas& c) { drawMeterFill(c, lighter(kCoral, 0.3), darker(kCoral, 0.15)); }};
  r["ui/row"] = {820, 96, drawRow};
  r["ui/splash"] = {900, 1600, drawSplash};
  r["ui/emoji_button"] = {96, 96, [](Canvas& c) {
                            roundButton(c, hex(0xFFE066), hex(0xF4A623));
                            cairo_t* cr = c.cr();
                            // The eyes sit 10 pixels to either side of the button's centre at 46.
                            for (double x : {36.0, 56.0}) {
                              ellipse(cr, x, 38, 5, 7);
                              setColor(cr, kInk);
                              cairo_fill(cr);
                            }
                            // Angles grow downwards here because y points down, so this arc passes
                            // below the centre and makes a smile. It is stroked in the ink colour
                            // left over from the eyes.
                            cairo_arc(cr, 46, 46, 20, 0.4, M_PI - 0.4);
                            cairo_set_line_width(cr, 5);
                            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                            cairo_stroke(cr);
                          }};
  r["ui/quit_button"] = {96, 96, [](Canvas& c) {
                           roundButton(c, lighter(kCoral, 0.2), darker(kCoral, 0.15));
                           cairo_t* cr = c.cr();
                           // A door with an arrow leaving it.
                           roundedRect(cr, 26, 24, 26, 44, 4);
                           cairo_set_line_width(cr, 4);
                           setColor(cr, kInk);
                           cairo_stroke_preserve(cr);
                           setColor(cr, kPaper);
                           // The door is filled before the arrow is drawn, because the arrow's
                           // shaft starts inside it at x = 44.
                           cairo_fill(cr);
                           cairo_move_to(cr, 44, 46);
                           cairo_line_to(cr, 70, 46);
                           cairo_move_to(cr, 62, 37);
                           cairo_line_to(cr, 71, 46);
                           cairo_line_to(cr, 62, 55);
                           inkStroke(cr, 5, kPaper);
                         }};
  r["ui/volume_on"] = {96, 96, [](Canvas& c) {
                         roundButton(c, lighter(kTeal, 0.25), darker(kTeal, 0.15));
                         speaker(c.cr(), true);
                       }};
  r["ui/volume_off"] = {96, 96, [](Canvas& c) {
                          roundButton(c, hex(0xB8BCC8), hex(0x7D8296));
                          speaker(c.cr(), false);
                        }};
  r["ui/bubble_own"] = {
      160, 160, [](Canvas& c) { bubble(c, lighter(kTeal, 0.2), darker(kTeal, 0.1), true); }};
  r["ui/bubble_opponent"] = {
      160, 160, [](Canvas& c) { bubble(c, lighter(kCoral, 0.2), darker(kCoral, 0.1), false); }};
  r["ui/icon"] = {512, 512, drawIcon};
  r["ui/white"] = {8, 8, [](Canvas& c) {
                     setColor(c.cr(), hex(0xFFFFFF));
                     cairo_paint(c.cr());
                   }};
  r["ui/circle"] = {64, 64, [](Canvas& c) {
                      // A radius of 31.5 leaves half a pixel at the edge for the smoothed rim.
                      cairo_arc(c.cr(), 32, 32, 31.5, 0, 2 * M_PI);
                      setColor(c.cr(), hex(0xFFFFFF));
                      cairo_fill(c.cr());
                    }};
  r["ui/aimline"] = {64, 16, drawAimLine};
}

}  // namespace tiltaro::art
