#include "platform/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/render/sdl/SceneMapping.h"
#include "platform/render/sdl/SdlHandles.h"
#include "platform/render/sdl/SdlTextCache.h"

namespace tiltaro {

using namespace sdl;

namespace {

constexpr int kCapSegments = 6;

// Resource names are relative paths inside images/; anything that could leave it is refused.
bool validImageName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

SDL_FPoint fpoint(Vec2 v) { return {v.x, v.y}; }

}  // namespace

struct SdlRenderer::Impl {
    Impl(SDL_Renderer* r, std::string dir, Log& l)
        : renderer(r), resourceDir(std::move(dir)), log(l), texts(r, resourceDir, l) {}

    SDL_Renderer* renderer;
    std::string resourceDir;
    Log& log;
    TextCache texts;
    std::unordered_map<std::string, TexturePtr> images;  // null: missing, reported once
    TexturePtr placeholder;
    TexturePtr frame;  // the last frame, kept for screenshots
    int frameW = 0, frameH = 0;
    bool haveFrame = false;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    SDL_Texture* image(const std::string& name);
    SDL_Texture* placeholderTexture();
    bool prepareFrame(int w, int h);

    void addGrid(const SceneMapping& m, const DrawSprite& s, const float* xs, const float* us,
                 const float* ys, const float* vs, int n, SDL_Color color);
    void flush(SDL_Texture* texture);
    void drawSprite(const DrawSprite& s, const SceneMapping& m, bool ui);
    void drawLine(const DrawLine& l, const SceneMapping& m);
    void drawText(const DrawText& t, const SceneMapping& m);
    void drawItem(const DrawItem& item, const SceneMapping& m, bool ui);
};

SDL_Texture* SdlRenderer::Impl::image(const std::string& name) {
    if (auto it = images.find(name); it != images.end()) return it->second.get();
    TexturePtr& slot = images[name];
    if (!validImageName(name)) {
        log.error("render: invalid image name \"" + name + "\"; drawing a placeholder");
        return nullptr;
    }
    std::string path = resourceDir + "/images/" + name + ".png";
    SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface) {
        log.error("render: missing image \"" + name + "\" (" + path + "): " + IMG_GetError() +
                  "; drawing a placeholder");
        return nullptr;
    }
    slot.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!slot) {
        log.error("render: cannot upload image \"" + name + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(slot.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot.get(), SDL_ScaleModeLinear);
    return slot.get();
}

SDL_Texture* SdlRenderer::Impl::placeholderTexture() {
    if (placeholder) return placeholder.get();
    constexpr int kCells = 8;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kCells, kCells, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    for (int y = 0; y < kCells; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kCells; ++x)
            row[x] = ((x + y) % 2 == 0) ? SDL_MapRGBA(s->format, 255, 0, 255, 255)
                                        : SDL_MapRGBA(s->format, 0, 0, 0, 255);
    }
    placeholder.reset(SDL_CreateTextureFromSurface(renderer, s.get()));
    if (placeholder) SDL_SetTextureScaleMode(placeholder.get(), SDL_ScaleModeNearest);
    return placeholder.get();
}

bool SdlRenderer::Impl::prepareFrame(int w, int h) {
    if (frame && frameW == w && frameH == h) return true;
    frame.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    haveFrame = false;
    if (!frame) {
        log.error(std::string("render: cannot create the frame texture: ") + SDL_GetError());
        frameW = frameH = 0;
        return false;
    }
    SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
    frameW = w;
    frameH = h;
    return true;
}

// Emits an n x n grid of quads: xs/ys are offsets from the sprite's top-left corner in item
// units (image orientation, y down), us/vs the matching texture coordinates.
void SdlRenderer::Impl::addGrid(const SceneMapping& m, const DrawSprite& s, const float* xs,
                                const float* us, const float* ys, const float* vs, int n,
                                SDL_Color color) {
    const Vec2 half = s.size * 0.5f;
    const int base = static_cast<int>(vertices.size());
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            Vec2 offset{xs[i] - half.x, ys[j] - half.y};
            float u = s.flipX ? s.uvMin.x + s.uvMax.x - us[i] : us[i];
            float v = s.flipY ? s.uvMin.y + s.uvMax.y - vs[j] : vs[j];
            vertices.push_back({fpoint(m.placeOnItem(s.center, s.rotation, offset)), color, {u, v}});
        }
    }
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            int a = base + j * n + i, b = a + 1, c = a + n, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
}

void SdlRenderer::Impl::flush(SDL_Texture* texture) {
    if (!indices.empty())
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    vertices.clear();
    indices.clear();
}

void SdlRenderer::Impl::drawSprite(const DrawSprite& s, const SceneMapping& m, bool ui) {
    if (s.size.x == 0.0f || s.size.y == 0.0f || s.color.a <= 0.0f) return;
    SDL_Texture* texture = nullptr;
    SDL_Color color = toSdlColor(s.color);
    bool missing = false;
    if (!s.image.empty()) {
        texture = image(s.image);
        if (!texture) {
            missing = true;
            texture = placeholderTexture();
            color = {255, 255, 255, color.a};
        }
    }
    const float w = s.size.x, h = s.size.y;
    if (ui && s.fillAmount < 1.0f) {
        const float f = std::clamp(s.fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (s.fillVertical) {  // fills from the bottom up
            const float xs[] = {0, w}, us[] = {0, 1}, ys[] = {h * (1 - f), h}, vs[] = {1 - f, 1};
            addGrid(m, s, xs, us, ys, vs, 2, color);
        } else {  // fills from the left
            const float xs[] = {0, w * f}, us[] = {0, f}, ys[] = {0, h}, vs[] = {0, 1};
            addGrid(m, s, xs, us, ys, vs, 2, color);
        }
    } else if (ui && s.sliceBorder > 0.0f && texture && !missing) {
        int tw = 1, th = 1;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const float b = s.sliceBorder;
        const float bx = std::min(b, std::fabs(w) * 0.5f), by = std::min(b, std::fabs(h) * 0.5f);
        const float bu = std::min(b / std::max(tw, 1), 0.5f), bv = std::min(b / std::max(th, 1), 0.5f);
        const float xs[] = {0, bx, w - bx, w}, us[] = {0, bu, 1 - bu, 1};
        const float ys[] = {0, by, h - by, h}, vs[] = {0, bv, 1 - bv, 1};
        addGrid(m, s, xs, us, ys, vs, 4, color);
    } else {
        const float xs[] = {0, w}, us[] = {s.uvMin.x, s.uvMax.x}, ys[] = {0, h},
                    vs[] = {s.uvMin.y, s.uvMax.y};
        addGrid(m, s, xs, us, ys, vs, 2, color);
    }
    flush(texture);
}

// A quad from one end to the other whose width and colour blend along it, with half-disc caps.
void SdlRenderer::Impl::drawLine(const DrawLine& l, const SceneMapping& m) {
    const Vec2 d = l.to - l.from;
    const float length = d.length();
    const Vec2 dir = length > 1e-6f ? d / length : Vec2{1.0f, 0.0f};
    const Vec2 normal{-dir.y, dir.x};
    const float r0 = std::fabs(l.fromWidth) * 0.5f, r1 = std::fabs(l.toWidth) * 0.5f;
    const SDL_Color c0 = toSdlColor(l.fromColor), c1 = toSdlColor(l.toColor);
    auto vertex = [&](Vec2 p, SDL_Color c) {
        vertices.push_back({fpoint(m.toWindow(p)), c, {0, 0}});
        return static_cast<int>(vertices.size()) - 1;
    };
    // The body and both caps share their rim vertices, so no seam opens between them; the
    // body fans out from the start point so each end is split where its cap's centre is.
    const int a = vertex(l.from + normal * r0, c0), s = vertex(l.from, c0), b = vertex(l.from - normal * r0, c0);
    const int c = vertex(l.to - normal * r1, c1), e = vertex(l.to, c1), f = vertex(l.to + normal * r1, c1);
    if (length > 1e-6f) indices.insert(indices.end(), {s, b, c, s, c, e, s, e, f, s, f, a});
    // Half discs from the +normal rim round the outward side to the -normal rim.
    auto cap = [&](Vec2 center, int middle, int first, int last, float radius, SDL_Color color,
                   Vec2 outward) {
        if (radius <= 0.0f) return;
        int previous = first;
        for (int k = 1; k <= kCapSegments; ++k) {
            float angle = 3.14159265f * k / kCapSegments;
            int current = k == kCapSegments
                              ? last
                              : vertex(center + (normal * std::cos(angle) + outward * std::sin(angle)) * radius, color);
            indices.insert(indices.end(), {middle, previous, current});
            previous = current;
        }
    };
    cap(l.from, s, a, b, r0, c0, -dir);
    cap(l.to, e, f, c, r1, c1, dir);
    flush(nullptr);
}

void SdlRenderer::Impl::drawText(const DrawText& t, const SceneMapping& m) {
    if (t.text.empty() || t.size <= 0.0f || t.color.a <= 0.0f) return;
    const float ppu = m.pixelsPerUnit();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(t.size * ppu)));
    // About 3 px at a 40 px reference size.
    const int outlinePx = t.outline ? std::max(1, static_cast<int>(std::lround(pixelSize * 0.075f))) : 0;
    const int wrapPx = std::max(0, static_cast<int>(std::lround(t.box.x * ppu)));
    const RenderedText* rendered = texts.get(t.font, t.text, pixelSize, outlinePx, wrapPx, t.align);
    if (!rendered) return;

    // Layout in item units relative to the box centre, y down: aligned horizontally, centred
    // vertically.
    const float w = rendered->width / ppu, h = rendered->height / ppu;
    const float left = t.align == TextAlign::Left    ? -t.box.x * 0.5f
                       : t.align == TextAlign::Right ? t.box.x * 0.5f - w
                                                     : -w * 0.5f;
    const float top = -h * 0.5f;
    auto quad = [&](SDL_Texture* texture, float x0, float y0, float x1, float y1, SDL_Color color) {
        const int base = static_cast<int>(vertices.size());
        const std::array<Vec2, 4> corners{Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
        const std::array<SDL_FPoint, 4> uvs{SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            vertices.push_back({fpoint(m.placeOnItem(t.center, t.rotation, corners[i])), color, uvs[i]});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        flush(texture);
    };
    if (rendered->outline) {
        Color oc = t.outlineColor;
        oc.a *= t.color.a;
        const float o = rendered->outlinePx / ppu;
        int ow = 0, oh = 0;
        SDL_QueryTexture(rendered->outline.get(), nullptr, nullptr, &ow, &oh);
        quad(rendered->outline.get(), left - o, top - o, left - o + ow / ppu, top - o + oh / ppu,
             toSdlColor(oc));
    }
    quad(rendered->fill.get(), left, top, left + w, top + h, toSdlColor(t.color));
}

void SdlRenderer::Impl::drawItem(const DrawItem& item, const SceneMapping& m, bool ui) {
    switch (item.kind) {
        case DrawItem::Kind::Sprite: drawSprite(item.sprite, m, ui); break;
        case DrawItem::Kind::Line: drawLine(item.line, m); break;
        case DrawItem::Kind::Text: drawText(item.text, m); break;
    }
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string resourceDir, Log& log)
    : impl_(std::make_unique<Impl>(renderer, std::move(resourceDir), log)) {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        log.error(std::string("render: PNG support unavailable: ") + IMG_GetError());
}

SdlRenderer::~SdlRenderer() = default;

int SdlRenderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}

int SdlRenderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

void SdlRenderer::render(const DrawList& list) {
    Impl& d = *impl_;
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    // Drawing into a texture keeps the frame readable after the window has presented it.
    const bool toFrame = d.prepareFrame(w, h);
    if (toFrame) SDL_SetRenderTarget(d.renderer, d.frame.get());
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);

    const SDL_Color bg = toSdlColor(list.camera.background);
    SDL_SetRenderDrawColor(d.renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(d.renderer);

    const SceneMapping world = SceneMapping::world(list.camera, w, h);
    for (const DrawItem& item : list.world) d.drawItem(item, world, false);
    const SceneMapping ui = SceneMapping::ui(w, h);
    for (const DrawItem& item : list.ui) d.drawItem(item, ui, true);
    d.texts.endFrame();

    if (toFrame) {
        SDL_SetRenderTarget(d.renderer, nullptr);
        SDL_RenderCopy(d.renderer, d.frame.get(), nullptr, nullptr);
        d.haveFrame = true;
    }
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    Impl& d = *impl_;
    if (!d.haveFrame) {
        d.log.error("render: no frame to save as " + path);
        return false;
    }
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, d.frameW, d.frameH, 24, SDL_PIXELFORMAT_RGB24));
    if (!shot) {
        d.log.error(std::string("render: screenshot surface: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderTarget(d.renderer, d.frame.get());
    const int read = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
    SDL_SetRenderTarget(d.renderer, nullptr);
    if (read != 0) {
        d.log.error(std::string("render: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(shot.get(), path.c_str()) != 0) {
        d.log.error("render: cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace tiltaro
