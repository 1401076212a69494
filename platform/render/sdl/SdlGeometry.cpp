/*
 * Turns sprites, lines and text quads into vertices and index triples in window pixels, placing
 * every point through a SceneMapping. The add functions append to the caller's Geometry, so
 * several items can gather in one batch before draw submits them with one texture and empties it.
 * Indices count from the start of the whole vertex list, so each addition has to offset its own by
 * the vertices already there.
 */
#include "platform/render/sdl/SdlGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tiltaro::sdl {

namespace {

// Six triangles of 30 degrees each make up a half disc.
constexpr int kCapSegments = 6;

SDL_FPoint fpoint(Vec2 v) { return {v.x, v.y}; }

// An n x n grid of quads: xs/ys are offsets from the sprite's top-left corner in item units (image
// orientation, y down), us/vs the matching texture coordinates.
void addGrid(Geometry& g, const SceneMapping& m, const DrawSprite& s, const float* xs,
             const float* us, const float* ys, const float* vs, int n, SDL_Color color) {
    const Vec2 half = s.size * 0.5f;
    const int base = static_cast<int>(g.vertices.size());
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            Vec2 offset{xs[i] - half.x, ys[j] - half.y};
            // Mirrors within the sprite's own texture range, so a flipped part of an image shows
            // the same part: with a range of 0.2 to 0.6, 0.2 becomes 0.6 and 0.3 becomes 0.5.
            float u = s.flipX ? s.uvMin.x + s.uvMax.x - us[i] : us[i];
            float v = s.flipY ? s.uvMin.y + s.uvMax.y - vs[j] : vs[j];
            g.vertices.push_back(
                {fpoint(m.placeOnItem(s.center, s.rotation, offset)), color, {u, v}});
        }
    }
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            // Vertices are numbered row by row, so c lies below a, and d below b. In a 4 x 4 grid
            // with base 0, the middle quad has a = 5, b = 6, c = 9 and d = 10.
            int a = base + j * n + i, b = a + 1, c = a + n, d = c + 1;
            g.indices.insert(g.indices.end(), {a, b, d, a, d, c});
        }
    }
}

}  // namespace

// Rebases the other's indices: with 4 vertices already here, its triangle 0, 1, 2 becomes 4, 5, 6.
void Geometry::append(const Geometry& other) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices) indices.push_back(base + i);
}

void Geometry::shift(Vec2 offset) {
    for (SDL_Vertex& v : vertices) {
        v.position.x += offset.x;
        v.position.y += offset.y;
    }
}

SDL_FRect Geometry::bounds() const {
    if (vertices.empty()) return {0, 0, 0, 0};
    // Starts from the first vertex rather than from zero, which would stretch the box to the
    // window's corner.
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Geometry::draw(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (!indices.empty())
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    // Runs even when nothing was drawn, so the next batch starts empty.
    clear();
}

// The first matching case wins: a partial fill, then a 9-slice, then a single quad. A partly
// filled sprite is therefore not sliced.
bool addSprite(Geometry& g, const DrawSprite& s, const SceneMapping& m, bool ui,
               SDL_Texture* sliceSource, SDL_Color color) {
    if (s.size.x == 0.0f || s.size.y == 0.0f || s.color.a <= 0.0f) return false;
    const float w = s.size.x, h = s.size.y;
    if (ui && s.fillAmount < 1.0f) {
        const float f = std::clamp(s.fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return false;
        if (s.fillVertical) {  // fills from the bottom up
            // Quad and texture range are cut alike, so the image is revealed and not squeezed.
            // With h = 80 and f = 0.25 the quad covers y 60 to 80 and v 0.75 to 1.
            const float xs[] = {0, w}, us[] = {0, 1}, ys[] = {h * (1 - f), h}, vs[] = {1 - f, 1};
            addGrid(g, m, s, xs, us, ys, vs, 2, color);
        } else {  // fills from the left
            const float xs[] = {0, w * f}, us[] = {0, f}, ys[] = {0, h}, vs[] = {0, 1};
            addGrid(g, m, s, xs, us, ys, vs, 2, color);
        }
    } else if (ui && s.sliceBorder > 0.0f && sliceSource) {
        int tw = 1, th = 1;
        SDL_QueryTexture(sliceSource, nullptr, nullptr, &tw, &th);
        const float b = s.sliceBorder;
        // At most half the sprite, so that opposite borders meet instead of crossing: a border of
        // 30 on a width of 40 gives bx = 20 and a middle of no width.
        const float bx = std::min(b, std::fabs(w) * 0.5f), by = std::min(b, std::fabs(h) * 0.5f);
        // The border as a fraction of the texture: 16 pixels of a 64 pixel wide image give 0.25.
        // The lower bound of 1 avoids a division by zero.
        const float bu = std::min(b / std::max(tw, 1), 0.5f),
                    bv = std::min(b / std::max(th, 1), 0.5f);
        // Four grid lines each way make nine quads; the corners keep the border's size while the
        // parts between them stretch.
        const float xs[] = {0, bx, w - bx, w}, us[] = {0, bu, 1 - bu, 1};
        const float ys[] = {0, by, h - by, h}, vs[] = {0, bv, 1 - bv, 1};
        addGrid(g, m, s, xs, us, ys, vs, 4, color);
    } else {
        const float xs[] = {0, w}, us[] = {s.uvMin.x, s.uvMax.x}, ys[] = {0, h},
                    vs[] = {s.uvMin.y, s.uvMax.y};
        addGrid(g, m, s, xs, us, ys, vs, 2, color);
    }
    return true;
}

void addLine(Geometry& g, const DrawLine& l, const SceneMapping& m) {
    const Vec2 d = l.to - l.from;
    const float length = d.length();
    // A line without length has no direction of its own, so it takes an arbitrary one; its two
    // caps then form a dot.
    const Vec2 dir = length > 1e-6f ? d / length : Vec2{1.0f, 0.0f};
    const Vec2 normal{-dir.y, dir.x};
    const float r0 = std::fabs(l.fromWidth) * 0.5f, r1 = std::fabs(l.toWidth) * 0.5f;
    const SDL_Color c0 = toSdlColor(l.fromColor), c1 = toSdlColor(l.toColor);
    // Returns the new vertex's index, so that the body and the caps can refer to it.
    auto vertex = [&](Vec2 p, SDL_Color c) {
        g.vertices.push_back({fpoint(m.toWindow(p)), c, {0, 0}});
        return static_cast<int>(g.vertices.size()) - 1;
    };
    // The body and both caps share their rim vertices, so no seam opens between them; the
    // body fans out from the start point so each end is split where its cap's centre is.
    const int a = vertex(l.from + normal * r0, c0), s = vertex(l.from, c0),
              b = vertex(l.from - normal * r0, c0);
    // The end's rim is named the other way round from the start's: c is on the -normal side like
    // b, and f on the +normal side like a. That way b, c, e, f, a follow the outline around s.
    const int c = vertex(l.to - normal * r1, c1), e = vertex(l.to, c1),
              f = vertex(l.to + normal * r1, c1);
    if (length > 1e-6f) g.indices.insert(g.indices.end(), {s, b, c, s, c, e, s, e, f, s, f, a});
    // Half discs from the +normal rim round the outward side to the -normal rim.
    auto cap = [&](Vec2 center, int middle, int first, int last, float radius, SDL_Color color,
                   Vec2 outward) {
        // An end that tapers to zero width is a point and needs no cap.
        if (radius <= 0.0f) return;
        int previous = first;
        for (int k = 1; k <= kCapSegments; ++k) {
            // The first step is at 30 degrees from the normal, the third points straight outward,
            // and the sixth takes the existing rim vertex instead of adding one.
            float angle = 3.14159265f * k / kCapSegments;
            int current =
                k == kCapSegments
                    ? last
                    : vertex(
                          center + (normal * std::cos(angle) + outward * std::sin(angle)) * radius,
                          color);
            g.indices.insert(g.indices.end(), {middle, previous, current});
            previous = current;
        }
    };
    // Both calls pass the +normal rim first, a here and f below, as the angle in cap starts from
    // the normal; only the outward direction differs.
    cap(l.from, s, a, b, r0, c0, -dir);
    cap(l.to, e, f, c, r1, c1, dir);
}

void addTextQuad(Geometry& g, const DrawText& t, const SceneMapping& m, float x0, float y0,
                 float x1, float y1, SDL_Color color) {
    const int base = static_cast<int>(g.vertices.size());
    // Corners and texture coordinates run in the same order from the top left, so each corner gets
    // its own part of the texture.
    const std::array<Vec2, 4> corners{Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
    const std::array<SDL_FPoint, 4> uvs{SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        g.vertices.push_back(
            {fpoint(m.placeOnItem(t.center, t.rotation, corners[i])), color, uvs[i]});
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace tiltaro::sdl
