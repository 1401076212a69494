/*
 * Draws a frame's list of sprites, lines and texts through SDL by one of two paths. The plain path
 * turns each item into triangles and draws it at once, into a kept texture when it can. The
 * layered path blits ready-made pictures of upright sprites and texts on a software renderer,
 * collects other triangles into batches by texture, and leaves the world items below order 0 to
 * the backdrop layer. Both use the image and text caches, which age once per drawn list, and the
 * scratch geometry. Screenshots need an earlier render.
 */
#include "platform/render/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/sdl/SceneMapping.h"
#include "platform/render/sdl/SdlBackdropLayer.h"
#include "platform/render/sdl/SdlGeometry.h"
#include "platform/render/sdl/SdlHandles.h"
#include "platform/render/sdl/SdlImageCache.h"
#include "platform/render/sdl/SdlSpriteCache.h"
#include "platform/render/sdl/SdlTextCache.h"

namespace tiltaro {

using namespace sdl;

namespace {

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The pixel format a software renderer draws the window in (surfaces here are ARGB8888).
Uint32 outputFormat(SDL_Renderer* renderer, bool software) {
    SDL_Window* window = software ? SDL_RenderGetWindow(renderer) : nullptr;
    const Uint32 format =
        window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    // No window (a memory surface), a renderer that is not software or a format not of 32 bits
    // falls back to ARGB8888.
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BITSPERPIXEL(format) != 32)
        return SDL_PIXELFORMAT_ARGB8888;
    return format;
}

// Upright on screen: not turned, or turned half way round.
bool upright(float screenDegrees, bool& turned) {
    // turned is set even when the result is false, so it counts only after a true result: 180
    // gives turned and upright, 100 turned but not upright. The small tolerance takes in rounding
    // left by adding and subtracting angles.
    const float a = std::fabs(wrapAngle(screenDegrees));
    turned = a > 90.0f;
    return a < 0.01f || a > 179.99f;
}

// A rendered text's quads in item units relative to its box centre, y down, aligned horizontally
// and centred vertically: the outline's first when it has one, then the fill's.
template <class Quad>
void textQuads(const DrawText& t, const RenderedText& rendered, float ppu, Quad&& quad) {
    const float w = rendered.width / ppu, h = rendered.height / ppu;
    // For a box 200 wide and a text 60 wide, left is -100 when aligned left, 40 when aligned right
    // and -30 when centred.
    const float left = t.align == TextAlign::Left    ? -t.box.x * 0.5f
                       : t.align == TextAlign::Right ? t.box.x * 0.5f - w
                                                     : -w * 0.5f;
    const float top = -h * 0.5f;
    if (rendered.outline) {
        Color oc = t.outlineColor;
        oc.a *= t.color.a;
        // The outline picture starts further up and left by its border, so that its letters lie
        // under the fill's, and takes its size from its own texture.
        const float o = rendered.outlinePx / ppu;
        int ow = 0, oh = 0;
        SDL_QueryTexture(rendered.outline.get(), nullptr, nullptr, &ow, &oh);
        quad(rendered.outline.get(), left - o, top - o, left - o + ow / ppu, top - o + oh / ppu,
             toSdlColor(oc));
    }
    quad(rendered.fill.get(), left, top, left + w, top + h, toSdlColor(t.color));
}

}  // namespace

struct SdlRenderer::Impl {
    // Members are built in the order they are declared below: software must come before images and
    // backdrop, whose arguments read it, and images must copy dir before texts moves it away.
    Impl(SDL_Renderer* r, std::string dir, Log& l, SdlRenderOptions o)
        : renderer(r),
          log(l),
          options(o),
          software(isSoftware(r)),
          // Software blits between equal formats are plain copies; the outputs here are ARGB8888.
          images(r, dir, l, o.layered && software ? SDL_PIXELFORMAT_ARGB8888 : 0),
          texts(r, std::move(dir), l),
          sprites(r),
          backdrop(outputFormat(r, software)) {}

    SDL_Renderer* renderer;
    Log& log;
    SdlRenderOptions options;
    bool software;
    ImageCache images;
    TextCache texts;
    SpriteCache sprites;
    BackdropLayer backdrop;
    Geometry scratch;
    Geometry batch;
    SDL_Texture* batchTexture = nullptr;

    TexturePtr frame;  // plain path: the last frame, kept for screenshots
    int frameW = 0, frameH = 0;
    bool haveFrame = false;
    DrawList last;  // layered path on a window: drawn again for a screenshot

    struct Source {
        SDL_Texture* texture = nullptr;
        SDL_Color color{};
        bool missing = false;
    };
    Source source(const DrawSprite& s);
    bool prepareFrame(int w, int h);
    void drawPlain(const DrawList& list, int w, int h);
    void drawLayered(const DrawList& list, SDL_Texture* output, int w, int h);
    void plainItem(const DrawItem& item, const SceneMapping& m, bool ui);
    void layeredItem(const DrawItem& item, const SceneMapping& m, bool ui);
    // keepOnly: marks the sprite's kept copy as used without drawing it.
    void layeredSprite(const DrawSprite& s, const SceneMapping& m, bool ui, bool keepOnly = false);
    void layeredText(const DrawText& t, const SceneMapping& m);
    void toBatch(SDL_Texture* texture, const Geometry& g);
    void flushBatch();
    const RenderedText* text(const DrawText& t, const SceneMapping& m);
    bool readFrame(const std::string& path, int w, int h);
};

// An empty name leaves the texture null for a plain tinted rectangle. The placeholder is drawn in
// white, so its checks show whatever the sprite's tint, but keeps the alpha so that it fades
// alike.
SdlRenderer::Impl::Source SdlRenderer::Impl::source(const DrawSprite& s) {
    Source out;
    out.color = toSdlColor(s.color);
    if (s.image.empty()) return out;
    out.texture = images.image(s.image);
    if (!out.texture) {
        out.missing = true;
        out.texture = images.placeholder();
        out.color = {255, 255, 255, out.color.a};
    }
    return out;
}

// Keeps the texture while the size stays the same. A new one has no picture yet, so haveFrame is
// dropped with the old.
bool SdlRenderer::Impl::prepareFrame(int w, int h) {
    if (frame && frameW == w && frameH == h) return true;
    frame.reset(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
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

// Sizes are turned into whole window pixels before asking the cache: size 40 at 0.8 pixels per
// unit gives 32, and an outline of 2 (2.4 rounded). Null for text that would not show; the result
// belongs to the cache.
const RenderedText* SdlRenderer::Impl::text(const DrawText& t, const SceneMapping& m) {
    if (t.text.empty() || t.size <= 0.0f || t.color.a <= 0.0f) return nullptr;
    const float ppu = m.pixelsPerUnit();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(t.size * ppu)));
    // About 3 px at a 40 px reference size.
    const int outlinePx =
        t.outline ? std::max(1, static_cast<int>(std::lround(pixelSize * 0.075f))) : 0;
    const int wrapPx = std::max(0, static_cast<int>(std::lround(t.box.x * ppu)));
    return texts.get(t.font, t.text, pixelSize, outlinePx, wrapPx, t.align);
}

// ------------------------------------------------------------------ plain path

void SdlRenderer::Impl::plainItem(const DrawItem& item, const SceneMapping& m, bool ui) {
    switch (item.kind) {
        case DrawItem::Kind::Sprite: {
            const DrawSprite& s = item.sprite;
            if (s.size.x == 0.0f || s.size.y == 0.0f || s.color.a <= 0.0f) return;
            Source src = source(s);
            if (addSprite(scratch, s, m, ui, src.missing ? nullptr : src.texture, src.color))
                scratch.draw(renderer, src.texture);
            break;
        }
        case DrawItem::Kind::Line:
            addLine(scratch, item.line, m);
            scratch.draw(renderer, nullptr);
            break;
        case DrawItem::Kind::Text: {
            const DrawText& t = item.text;
            const RenderedText* rendered = text(t, m);
            if (!rendered) return;
            textQuads(
                t, *rendered, m.pixelsPerUnit(),
                [&](SDL_Texture* texture, float x0, float y0, float x1, float y1, SDL_Color color) {
                    addTextQuad(scratch, t, m, x0, y0, x1, y1, color);
                    scratch.draw(renderer, texture);
                });
            break;
        }
    }
}

void SdlRenderer::Impl::drawPlain(const DrawList& list, int w, int h) {
    // Drawing into a texture keeps the frame readable after the window has presented it.
    const bool toFrame = prepareFrame(w, h);
    // If the frame texture cannot be made, the picture goes straight to the window and haveFrame
    // stays false, so a screenshot is refused.
    if (toFrame) SDL_SetRenderTarget(renderer, frame.get());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SDL_Color bg = toSdlColor(list.camera.background);
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer);

    const SceneMapping world = SceneMapping::world(list.camera, w, h);
    for (const DrawItem& item : list.world) plainItem(item, world, false);
    const SceneMapping ui = SceneMapping::ui(w, h);
    for (const DrawItem& item : list.ui) plainItem(item, ui, true);
    texts.endFrame();
    images.endFrame();

    if (toFrame) {
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, frame.get(), nullptr, nullptr);
        haveFrame = true;
    }
}

// ------------------------------------------------------------------ layered path

void SdlRenderer::Impl::toBatch(SDL_Texture* texture, const Geometry& g) {
    // Runs of items sharing a texture become one draw call. A change of texture draws the waiting
    // ones first, which keeps items in list order.
    if (!batch.empty() && texture != batchTexture) flushBatch();
    batchTexture = texture;
    batch.append(g);
}

void SdlRenderer::Impl::flushBatch() {
    // Needed before any direct copy and before the render target changes, or waiting triangles
    // would land out of order or on the wrong target. The texture pointer is dropped so that none
    // outlives the frame.
    batch.draw(renderer, batchTexture);
    batchTexture = nullptr;
}

// An upright sprite on a software renderer is drawn once into a picture of its exact pixel size,
// then blitted from the sprite cache; any other goes to the batch as triangles. With keepOnly the
// work stops after the cache lookup, which needs the same geometry to arrive at the same key.
void SdlRenderer::Impl::layeredSprite(const DrawSprite& s, const SceneMapping& m, bool ui,
                                      bool keepOnly) {
    if (s.size.x == 0.0f || s.size.y == 0.0f || s.color.a <= 0.0f) return;
    Source src = source(s);
    SDL_Texture* slice = src.missing ? nullptr : src.texture;
    scratch.clear();
    if (!addSprite(scratch, s, m, ui, slice, src.color)) return;
    bool turned = false;
    // World sprites turn against the camera: one at 30 degrees under a camera at 30 stands upright
    // on screen.
    const float onScreen = ui ? s.rotation : s.rotation - m.cameraRotation();
    if (software && upright(onScreen, turned)) {
        // The same whole-pixel rectangle SDL's software renderer gives the quad.
        const SDL_FRect b = scratch.bounds();
        // Fractions are cut, so 41.7 becomes 41; an upright sprite thinner than a pixel on either
        // side is not drawn.
        const int w = static_cast<int>(b.w), h = static_cast<int>(b.h);
        if (w <= 0 || h <= 0) return;
        SpriteKey key{src.texture, w, h, turned, ui, m.pixelsPerUnit(), s};
        // Centre and turn are left out of the key, so a sprite that moves, or two alike in
        // different places, share one copy; a half turn is kept in turned.
        key.sprite.center = {};
        key.sprite.rotation = 0.0f;
        if (keepOnly) {
            sprites.find(key);
            return;
        }
        flushBatch();
        SDL_Texture* copy = sprites.find(key);
        if (!copy) {
            // Drawn unturned and stretched to exactly w x h, then mirrored through the centre if
            // it is upside down: a turn by float sines would leave the edges a hair off-axis.
            DrawSprite flat = key.sprite;
            scratch.clear();
            addSprite(scratch, flat, SceneMapping::pixels(m.pixelsPerUnit()), ui, slice, src.color);
            const SDL_FRect f = scratch.bounds();
            for (SDL_Vertex& v : scratch.vertices) {
                // With f.w 41.7 and w 41 the right edge lands on 41.7 * 41 / 41.7 = 41; turned, it
                // becomes 41 - 41 = 0, the left edge. The floor of 1e-6 avoids a division by zero.
                float x = (v.position.x - f.x) * w / std::max(f.w, 1e-6f);
                float y = (v.position.y - f.y) * h / std::max(f.h, 1e-6f);
                v.position = turned ? SDL_FPoint{w - x, h - y} : SDL_FPoint{x, y};
            }
            copy = sprites.add(key, scratch);
        }
        if (copy) {
            const SDL_Rect at{static_cast<int>(b.x), static_cast<int>(b.y), w, h};
            SDL_RenderCopy(renderer, copy, nullptr, &at);
            return;
        }
        // Without a copy the sprite is drawn as triangles after all; scratch was used for the
        // stretched shape, so the window geometry is built again.
        scratch.clear();
        addSprite(scratch, s, m, ui, slice, src.color);
    }
    if (!keepOnly) toBatch(src.texture, scratch);
}

void SdlRenderer::Impl::layeredText(const DrawText& t, const SceneMapping& m) {
    const RenderedText* rendered = text(t, m);
    if (!rendered) return;
    bool turned = false;
    // The plain copy below cannot turn a picture, so upside-down text goes through triangles
    // although upright accepts it.
    const bool blit = software && upright(t.rotation, turned) && !turned;
    auto quad = [&](SDL_Texture* texture, float x0, float y0, float x1, float y1, SDL_Color color) {
        scratch.clear();
        addTextQuad(scratch, t, m, x0, y0, x1, y1, color);
        if (!blit) return toBatch(texture, scratch);
        // Texts are rendered at their pixel size: blit them unscaled.
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const SDL_FRect b = scratch.bounds();
        const SDL_Rect at{static_cast<int>(b.x), static_cast<int>(b.y), tw, th};
        flushBatch();
        // The texture is shared through the cache, so the tint is set for this copy and then put
        // back to white; triangles drawn with it later carry their own colour.
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    };
    textQuads(t, *rendered, m.pixelsPerUnit(), quad);
}

void SdlRenderer::Impl::layeredItem(const DrawItem& item, const SceneMapping& m, bool ui) {
    switch (item.kind) {
        case DrawItem::Kind::Sprite: layeredSprite(item.sprite, m, ui); break;
        case DrawItem::Kind::Line:
            scratch.clear();
            addLine(scratch, item.line, m);
            toBatch(nullptr, scratch);
            break;
        case DrawItem::Kind::Text: layeredText(item.text, m); break;
    }
}

void SdlRenderer::Impl::drawLayered(const DrawList& list, SDL_Texture* output, int w, int h) {
    SDL_SetRenderTarget(renderer, output);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const SceneMapping world = SceneMapping::world(list.camera, w, h);
    // Counts the leading items with negative order, so the list must come sorted by order; orders
    // -2, -1, 0, 3 give 2.
    size_t behind = 0;
    while (behind < list.world.size() && list.world[behind].order < 0) ++behind;
    const std::span<const DrawItem> all(list.world);
    const bool drawn = backdrop.draw(renderer, output, all.first(behind), list.camera, w, h,
                                     [&](std::span<const DrawItem> items) {
                                         for (const DrawItem& item : items)
                                             layeredItem(item, world, false);
                                         // The batch has to be drawn before the backdrop goes on,
                                         // while its target is still set.
                                         flushBatch();
                                     });
    // The backdrop's kept copies stay while its layer is copied: the next shake draws from them.
    if (!drawn)
        for (const DrawItem& item : all.first(behind))
            if (item.kind == DrawItem::Kind::Sprite) layeredSprite(item.sprite, world, false, true);
    for (const DrawItem& item : all.subspan(behind)) layeredItem(item, world, false);
    const SceneMapping ui = SceneMapping::ui(w, h);
    for (const DrawItem& item : list.ui) layeredItem(item, ui, true);
    // Comes before the caches age, since the batch holds a bare texture pointer.
    flushBatch();
    texts.endFrame();
    sprites.endFrame();
    images.endFrame();
}

// Reads whichever render target is current, so the caller sets it first; w and h must match its
// size.
bool SdlRenderer::Impl::readFrame(const std::string& path, int w, int h) {
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
    if (!shot) {
        log.error(std::string("render: screenshot surface: ") + SDL_GetError());
        return false;
    }
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) !=
        0) {
        log.error(std::string("render: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(shot.get(), path.c_str()) != 0) {
        log.error("render: cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ IRenderer

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string resourceDir, Log& log,
                         SdlRenderOptions options)
    : impl_(std::make_unique<Impl>(renderer, std::move(resourceDir), log, options)) {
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
    if (!d.options.layered) return d.drawPlain(list, w, h);
    d.drawLayered(list, nullptr, w, h);
    // A window's contents cannot be relied on after it is presented, so the list is copied for
    // saveScreenshot to draw again; an output that persists is read directly and spares the copy.
    if (!d.options.outputPersists) d.last = list;
    d.frameW = w;
    d.frameH = h;
    d.haveFrame = true;
}

// Reads the kept frame texture on the plain path, the output itself when it persists, and
// otherwise a new drawing of the last list, at the size last rendered.
bool SdlRenderer::saveScreenshot(const std::string& path) {
    Impl& d = *impl_;
    if (!d.haveFrame) {
        d.log.error("render: no frame to save as " + path);
        return false;
    }
    if (!d.options.layered) {
        SDL_SetRenderTarget(d.renderer, d.frame.get());
        const bool ok = d.readFrame(path, d.frameW, d.frameH);
        SDL_SetRenderTarget(d.renderer, nullptr);
        return ok;
    }
    if (d.options.outputPersists) return d.readFrame(path, d.frameW, d.frameH);
    TexturePtr offscreen(SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, d.frameW, d.frameH));
    if (!offscreen) {
        d.log.error(std::string("render: cannot create a screenshot target: ") + SDL_GetError());
        return false;
    }
    // Counts as one more frame for the caches, whose endFrame runs inside.
    d.drawLayered(d.last, offscreen.get(), d.frameW, d.frameH);
    SDL_SetRenderTarget(d.renderer, offscreen.get());
    const bool ok = d.readFrame(path, d.frameW, d.frameH);
    SDL_SetRenderTarget(d.renderer, nullptr);
    return ok;
}

}  // namespace tiltaro
