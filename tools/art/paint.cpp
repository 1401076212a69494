/*
 * Implements the shared drawing helpers on top of cairo. Shape functions only add to the current
 * path, colour and gradient functions only set the source, and the caller then fills or strokes.
 * Shadows and outlined fills take the shape as a function, because they have to replay it on
 * another context or under their own settings. Font faces sit in one process-wide store that loads
 * them on first use.
 */
#include "paint.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tiltaro::art {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF8C42 gives 255/255 = 1.0, 140/255 = 0.549 and
// 66/255 = 0.259.
Rgb hex(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside that range overshoot.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb darker(Rgb c, double amount) { return mix(c, {0, 0, 0}, amount); }
Rgb lighter(Rgb c, double amount) { return mix(c, {1, 1, 1}, amount); }

double Rng::next() {
  // The shifts update the state and the multiplication below only scrambles the output. A state of
  // zero would stay zero for good, which is why the constructor adds 1 to the scaled seed.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
  // Keeps the top 53 bits and divides by 2^53, so the result fits a double exactly and stays below
  // 1.
  return static_cast<double>(v >> 11) / 9007199254740992.0;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool Canvas::writePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Replaces any earlier transform. With left = -2, top = 3 and 128 pixels per unit, the world point
// (-2, 3) lands on pixel (256 - 256, 384 - 384) = (0, 0). The negative y scale also mirrors text
// and turns angles the other way.
void Canvas::useWorld(double left, double top, double pxPerUnit) {
  cairo_identity_matrix(cr_);
  cairo_translate(cr_, -left * pxPerUnit, top * pxPerUnit);
  cairo_scale(cr_, pxPerUnit, -pxPerUnit);
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void linearGradient(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b,
                    double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, alpha);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, double cx, double cy, double r0, double r1, Rgb inner, Rgb outer,
                    double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, alpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is held to half the shorter side, so the corner arcs cannot overlap: a 40 x 10 box
  // asked for 20 gets 5.
  r = std::min({r, std::abs(w) / 2, std::abs(h) / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void capsule(cairo_t* cr, double x1, double y1, double x2, double y2, double r) {
  // Each arc is a half circle facing away from the other end, and cairo joins the two with
  // straight sides. When both ends coincide, the angle is 0 and the result is a full circle.
  const double a = std::atan2(y2 - y1, x2 - x1);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x2, y2, r, a - M_PI / 2, a + M_PI / 2);
  cairo_arc(cr, x1, y1, r, a + M_PI / 2, a + 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring drops the scale but keeps the path, so a later stroke has an even width. Both radii
  // must be non-zero, since cairo rejects a zero scale.
  cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Even steps land on the tips and odd ones on the notches. Five points give ten corners 36
    // degrees apart, the first straight up when rotation is 0 and y points down.
    const double r = (i % 2 == 0) ? outer : inner;
    const double a = rotation - M_PI / 2 + i * M_PI / points;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

namespace {

// Three box passes approximate a gaussian; runs on an A8 buffer in place.
void boxBlur(std::vector<float>& px, int w, int h, int radius) {
  if (radius < 1) return;
  std::vector<float> tmp(px.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      double acc = 0;
      const float* row = &px[static_cast<size_t>(y) * w];
      float* out = &tmp[static_cast<size_t>(y) * w];
      // The sum starts with the window around the first pixel, and positions off the edge repeat
      // the edge pixel.
      for (int x = -radius; x <= radius; ++x) acc += row[std::clamp(x, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        out[x] = static_cast<float>(acc / (2 * radius + 1));
        // Slides the window by one sample, so the cost does not grow with the radius. With radius
        // 2 at x = 0, sample 3 enters and the one clamped from -2 to 0 leaves.
        acc += row[std::clamp(x + radius + 1, 0, w - 1)] - row[std::clamp(x - radius, 0, w - 1)];
      }
    }
    for (int x = 0; x < w; ++x) {
      double acc = 0;
      for (int y = -radius; y <= radius; ++y)
        acc += tmp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + x];
      for (int y = 0; y < h; ++y) {
        // The column pass reads tmp and writes px, leaving px ready as input for the next round.
        px[static_cast<size_t>(y) * w + x] = static_cast<float>(acc / (2 * radius + 1));
        acc += tmp[static_cast<size_t>(std::clamp(y + radius + 1, 0, h - 1)) * w + x] -
               tmp[static_cast<size_t>(std::clamp(y - radius, 0, h - 1)) * w + x];
      }
    }
  }
}

}  // namespace

void dropShadow(cairo_t* cr, const PathFn& path, double dxPx, double dyPx, double blurPx,
                double alpha) {
  // The mask is as large as the whole target image, and the path function runs on the mask's
  // context. It must therefore set up whatever it needs, such as a font, on the context it is
  // given.
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target);
  const int h = cairo_image_surface_get_height(target);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* m = cairo_create(mask);
  cairo_matrix_t mat;
  cairo_get_matrix(cr, &mat);
  // Translating before applying the caller's matrix keeps the offset in device pixels at any
  // scale.
  cairo_translate(m, dxPx, dyPx);
  cairo_transform(m, &mat);
  path(m);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  cairo_fill(m);
  cairo_destroy(m);
  cairo_surface_flush(mask);

  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  // The float buffer has no row padding, whereas the mask's rows are stride bytes apart.
  std::vector<float> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = data[y * stride + x];
  // A blur of 8 pixels gives a radius of 4; below 1 pixel the radius rounds to 0 and the edge
  // stays sharp.
  boxBlur(px, w, h, static_cast<int>(std::lround(blurPx / 2)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      data[y * stride + x] = static_cast<unsigned char>(
          std::clamp(std::lround(px[static_cast<size_t>(y) * w + x]), 0L, 255L));
  // Cairo has to be told that its pixels were changed directly before the mask is used again.
  cairo_surface_mark_dirty(mask);

  cairo_save(cr);
  // The mask is already in device pixels, so it is laid on without the caller's transform.
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, 0.05, 0.03, 0.08, alpha);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void setLineWidthPx(cairo_t* cr, double px) {
  double dx = px, dy = 0;
  // Converts the length through the inverse scale: at 128 pixels per unit, 4 pixels become 0.03125
  // units. hypot removes the sign and direction that a flip or rotation brings in.
  cairo_device_to_user_distance(cr, &dx, &dy);
  cairo_set_line_width(cr, std::hypot(dx, dy));
}

void outlinedFill(cairo_t* cr, const PathFn& path, const std::function<void(cairo_t*)>& source,
                  Rgb ink, double outlinePx) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  // The stroke is centred on the edge and the fill then covers its inner half. Doubling the width
  // leaves outlinePx visible outside the shape.
  setLineWidthPx(cr, outlinePx * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, ink);
  cairo_stroke_preserve(cr);
  // The callback should only set the source, because the path kept by the stroke is still waiting
  // to be filled.
  source(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

namespace {

struct FontStore {
  FT_Library library = nullptr;
  std::map<std::string, cairo_font_face_t*> faces;
  std::string display, body;
};

FontStore& fonts() {
  static FontStore store;
  return store;
}

}  // namespace

cairo_font_face_t* fontFace(const std::string& path) {
  FontStore& s = fonts();
  // Faces are cached under the path as written. A failed load is not stored, so the next call
  // tries again.
  if (auto it = s.faces.find(path); it != s.faces.end()) return it->second;
  if (!s.library && FT_Init_FreeType(&s.library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(s.library, path.c_str(), 0, &face) != 0) return nullptr;
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
  // The store keeps the face for later calls, so callers must not destroy the pointer they get.
  s.faces[path] = cf;
  return cf;
}

void setFontPaths(const std::string& display, const std::string& body) {
  // Only the paths are stored here; the files are opened when a face is first asked for.
  fonts().display = display;
  fonts().body = body;
}

cairo_font_face_t* displayFont() { return fontFace(fonts().display); }
cairo_font_face_t* bodyFont() { return fontFace(fonts().body); }

void centredTextPath(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text,
                     double cx, double cy) {
  // Without a face, the text falls back to the font already set on the context.
  if (face) cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Centres the ink rather than the advance box. With cx = 450, a bearing of 4 and a width of 100,
  // the origin is 396 and the ink runs from 400 to 500.
  cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2);
  cairo_text_path(cr, text.c_str());
}

}  // namespace tiltaro::art
