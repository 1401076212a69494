// Upright sprites drawn once at their size in window pixels and kept as textures, so that the
// software renderer blits them unscaled each frame instead of scaling (and often colour-modulating)
// the source image again. The colour is baked in, and a result without any transparent pixel is
// copied without blending. Entries unused for a while, or past a memory budget, are dropped.
// Internal to the SDL back end.
#pragma once

#include <cstdint>
#include <unordered_map>

#include <SDL.h>

#include "platform/render/DrawList.h"
#include "platform/render/sdl/SdlGeometry.h"
#include "platform/render/sdl/SdlHandles.h"

namespace tiltaro::sdl {

// Everything the pixels of an upright sprite depend on; its position only moves them.
struct SpriteKey {
    SDL_Texture* source = nullptr;  // null for a plain rectangle
    int width = 0;                  // pixels
    int height = 0;
    bool turned = false;  // drawn upside down (180 degrees)
    bool ui = false;
    float pixelsPerUnit = 0.0f;
    DrawSprite sprite;  // centre and rotation cleared
    bool operator==(const SpriteKey&) const = default;
};

struct SpriteKeyHash {
    size_t operator()(const SpriteKey& k) const;
};

class SpriteCache {
public:
    explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // The texture kept for the key, or null.
    SDL_Texture* find(const SpriteKey& key);
    // Draws geometry (spanning exactly the key's width and height from (0, 0)) into a new entry;
    // null when SDL cannot make the texture.
    SDL_Texture* add(const SpriteKey& key, Geometry& geometry);
    // Forgets entries unused for a while; call once per frame.
    void endFrame();
    size_t bytes() const { return bytes_; }

private:
    struct Entry {
        TexturePtr texture;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    std::unordered_map<SpriteKey, Entry, SpriteKeyHash> entries_;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace tiltaro::sdl
