/*
 * Keeps finished sprite pictures as target textures, looked up by everything that shapes their
 * pixels. A caller asks find() first and calls add() on a miss, which draws the geometry into a
 * new texture and then gives the renderer its former target back. Both stamp the entry with the
 * current frame, and endFrame() uses those stamps to drop entries by age and then by total size.
 */
#include "platform/render/sdl/SdlSpriteCache.h"

#include <bit>
#include <functional>
#include <vector>

namespace tiltaro::sdl {

namespace {

// An entry last used in frame 10 is dropped when the count reaches 131.
constexpr uint64_t kKeepFrames = 120;
// About three full 900 x 1600 frames: the backdrop pieces and every UI sprite fit many times over.
constexpr size_t kBudgetBytes = 24u << 20;

// The shifted hash is folded in with each value, so the order of the calls matters, and the
// argument's type picks the overload.
void mix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
// -0 and 0 compare equal, so they must hash alike.
void mix(size_t& h, float f) {
    mix(h, static_cast<size_t>(std::bit_cast<uint32_t>(f == 0.0f ? 0.0f : f)));
}
void mix(size_t& h, Vec2 v) {
    mix(h, v.x);
    mix(h, v.y);
}

// True when every pixel of the target texture is opaque; read back once per entry.
bool opaque(SDL_Renderer* renderer, int w, int h) {
    // Rows are read without padding, hence a pitch of w * 4. A failed read answers false, and
    // blending is right for any content.
    std::vector<Uint32> pixels(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) !=
        0)
        return false;
    for (Uint32 p : pixels)
        if ((p >> 24) != 0xFF) return false;
    return true;
}

}  // namespace

size_t SpriteKeyHash::operator()(const SpriteKey& k) const {
    size_t h = std::hash<const void*>()(k.source);
    // Width fills the upper half, so 200 x 100 and 100 x 200 differ.
    mix(h, static_cast<size_t>(k.width) << 32 | static_cast<size_t>(k.height));
    mix(h, static_cast<size_t>(k.turned) | static_cast<size_t>(k.ui) << 1 |
               static_cast<size_t>(k.sprite.flipX) << 2 | static_cast<size_t>(k.sprite.flipY) << 3 |
               static_cast<size_t>(k.sprite.fillVertical) << 4);
    mix(h, k.pixelsPerUnit);
    mix(h, std::hash<std::string>()(k.sprite.image));
    mix(h, k.sprite.size);
    mix(h, k.sprite.color.r);
    mix(h, k.sprite.color.g);
    mix(h, k.sprite.color.b);
    mix(h, k.sprite.color.a);
    mix(h, k.sprite.sliceBorder);
    mix(h, k.sprite.fillAmount);
    mix(h, k.sprite.uvMin);
    mix(h, k.sprite.uvMax);
    return h;
}

SDL_Texture* SpriteCache::find(const SpriteKey& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return it->second.texture.get();
}

// Call it only after find() returned null: bytes_ grows by the full size even if the key is
// already present.
SDL_Texture* SpriteCache::add(const SpriteKey& key, Geometry& geometry) {
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, key.width, key.height));
    if (!texture) return nullptr;
    SDL_Texture* output = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture.get());
    // Pixels the geometry does not cover stay transparent.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Copied as they are, alpha included; blending happens when the entry is drawn.
    if (key.source) SDL_SetTextureBlendMode(key.source, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    geometry.draw(renderer_, key.source);
    if (key.source) SDL_SetTextureBlendMode(key.source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Has to run while the new texture is still the target. A translucent tint rules out a solid
    // result, which saves the read.
    const bool solid = key.sprite.color.a >= 1.0f && opaque(renderer_, key.width, key.height);
    SDL_SetRenderTarget(renderer_, output);
    SDL_SetTextureBlendMode(texture.get(), solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);

    Entry& e = entries_[key];
    e.texture = std::move(texture);
    e.bytes = static_cast<size_t>(key.width) * key.height * 4;
    e.lastUsed = frame_;
    bytes_ += e.bytes;
    return e.texture.get();
}

void SpriteCache::endFrame() {
    // Counted up first, so entries used in the frame just ended have lastUsed + 1 == frame_ and
    // are passed over below.
    ++frame_;
    std::erase_if(entries_, [&](const auto& kv) {
        const bool drop = kv.second.lastUsed + kKeepFrames < frame_;
        if (drop) bytes_ -= kv.second.bytes;
        return drop;
    });
    // Past the budget, the least recently used go first (never this frame's).
    while (bytes_ > kBudgetBytes) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastUsed + 1 < frame_ &&
                (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        // Everything left was used this frame, so the cache stays over budget for now.
        if (oldest == entries_.end()) break;
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

}  // namespace tiltaro::sdl
