/*
 * Keeps up to three composed backdrops as textures and copies the matching one to the output, so
 * that an unchanged backdrop is not drawn again. Each draw call counts as a frame, drops stale or
 * wrongly sized layers and looks for one with equal items and camera. Failing that, it fills a new
 * layer or the one unused for longest; when no texture can be had, the items go straight to the
 * output.
 */
#include "platform/render/sdl/SdlBackdropLayer.h"

#include <algorithm>

namespace tiltaro::sdl {

namespace {

// A shake moves the camera between three places (centre, left, right).
constexpr size_t kMaxLayers = 3;
// Layers not copied for this many frames give their memory back; the latest one stays.
constexpr uint64_t kKeepFrames = 120;

// Alpha is 255 whatever the background's own alpha, which keeps a layer opaque.
void clearTo(SDL_Renderer* renderer, const Color& background) {
    const SDL_Color bg = toSdlColor(background);
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer);
}

}  // namespace

// Compares the cheap values first, then the items by value and in order; lists of different
// lengths do not match.
bool BackdropLayer::Layer::shows(std::span<const DrawItem> i, const CameraView& c, int w,
                                 int h) const {
    return width == w && height == h && camera == c &&
           std::equal(items.begin(), items.end(), i.begin(), i.end());
}

bool BackdropLayer::draw(SDL_Renderer* renderer, SDL_Texture* output,
                         std::span<const DrawItem> items, const CameraView& camera, int width,
                         int height, const DrawItems& drawItems) {
    ++frame_;
    if (items.empty()) {
        layers_.clear();
        clearTo(renderer, camera.background);
        return true;
    }
    // A layer last used in frame 10 survives frame 130 and goes in frame 131. Dropping other sizes
    // here means that a texture reused below already fits the output.
    std::erase_if(layers_, [&](const Layer& l) {
        return l.lastUsed + kKeepFrames < frame_ || l.width != width || l.height != height;
    });
    auto found = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) {
        return l.shows(items, camera, width, height);
    });
    if (found == layers_.end()) {
        // A new look: drawn into a fresh layer, or into the least recently used one's texture.
        Layer* layer = nullptr;
        if (layers_.size() < kMaxLayers) {
            TexturePtr t(
                SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_TARGET, width, height));
            if (t) {
                SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
                // Adding to the vector can move the layers, so the pointer is taken only
                // afterwards.
                layers_.push_back({});
                layer = &layers_.back();
                layer->texture = std::move(t);
            }
        }
        if (!layer && !layers_.empty())
            layer = &*std::min_element(
                layers_.begin(), layers_.end(),
                [](const Layer& a, const Layer& b) { return a.lastUsed < b.lastUsed; });
        if (!layer) {
            clearTo(renderer, camera.background);
            drawItems(items);
            return true;
        }
        // A copy, since the span only refers to the caller's items and later frames compare
        // against them.
        layer->items.assign(items.begin(), items.end());
        layer->camera = camera;
        layer->width = width;
        layer->height = height;
        SDL_SetRenderTarget(renderer, layer->texture.get());
        clearTo(renderer, camera.background);
        drawItems(items);
        // The output must be the target again before the copy, which would otherwise go into the
        // layer itself.
        SDL_SetRenderTarget(renderer, output);
        found = layers_.begin() + (layer - layers_.data());
        found->lastUsed = frame_;
        SDL_RenderCopy(renderer, found->texture.get(), nullptr, nullptr);
        return true;
    }
    found->lastUsed = frame_;
    SDL_RenderCopy(renderer, found->texture.get(), nullptr, nullptr);
    return false;
}

}  // namespace tiltaro::sdl
