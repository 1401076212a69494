// Small drawing vocabulary over cairo shared by every image generator: colours,
// a deterministic random source, outlined shapes, soft shadows and font text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <cairo.h>

namespace tiltaro::art {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb hex(std::uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb darker(Rgb c, double amount);   // amount 0..1 toward black
Rgb lighter(Rgb c, double amount);  // amount 0..1 toward white

inline const Rgb kInk = hex(0x1B1B2F);
inline const Rgb kPaper = hex(0xFFF8E7);
inline const Rgb kTeal = hex(0x2EC4B6);
inline const Rgb kCoral = hex(0xFF6B6B);
inline const Rgb kOrange = hex(0xFF8C42);

// xorshift64*: the same sequence on every platform and standard library.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double next();  // [0, 1)
  double range(double a, double b) { return a + (b - a) * next(); }
  int below(int n) { return static_cast<int>(next() * n) % n; }

private:
  std::uint64_t state_;
};

// An ARGB image with its cairo context; the context is restored to identity on demand.
class Canvas {
public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool writePng(const std::string& path) const;

  // Maps world units (y up) onto the image: `left`/`top` are the world coordinates of
  // the image's top-left corner, `pxPerUnit` the scale.
  void useWorld(double left, double top, double pxPerUnit);

private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

using PathFn = std::function<void(cairo_t*)>;

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void linearGradient(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b,
                    double alpha = 1.0);
void radialGradient(cairo_t* cr, double cx, double cy, double r0, double r1, Rgb inner, Rgb outer,
                    double alpha = 1.0);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void capsule(cairo_t* cr, double x1, double y1, double x2, double y2, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation = 0.0);

// A soft shadow of the shape, offset in device pixels, blurred by a box blur.
void dropShadow(cairo_t* cr, const PathFn& path, double dxPx, double dyPx, double blurPx,
                double alpha);

// Fills the shape with the current source after stroking its outline with `ink`
// (outline width in device pixels, half of it outside the shape).
void outlinedFill(cairo_t* cr, const PathFn& path, const std::function<void(cairo_t*)>& source,
                  Rgb ink, double outlinePx);

// Line width in device pixels regardless of the current scale.
void setLineWidthPx(cairo_t* cr, double px);

// Font faces loaded from files through FreeType; null when the file cannot be read.
cairo_font_face_t* fontFace(const std::string& path);
void setFontPaths(const std::string& display, const std::string& body);
cairo_font_face_t* displayFont();
cairo_font_face_t* bodyFont();

// Adds the text's outline, centred on (cx, cy) (baseline adjusted by the ink extents).
void centredTextPath(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text,
                     double cx, double cy);

}  // namespace tiltaro::art
