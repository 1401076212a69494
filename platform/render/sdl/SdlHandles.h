// Owning handles for SDL objects; internal to the SDL back end.
#pragma once

#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/engine/Math.h"

namespace tiltaro::sdl {

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
// Fonts have to be closed before SDL_ttf is shut down.
struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
// Destroying a renderer also frees its textures, so texture handles have to be gone before the
// handle of their renderer.
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

// Clamps each channel to 0 to 1 and rounds to the nearest step. The cast truncates, hence the
// added half: 0.5 gives 127.5 + 0.5 = 128.
inline SDL_Color toSdlColor(const tiltaro::Color& c) {
    auto channel = [](float v) {
        return static_cast<Uint8>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : v * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace tiltaro::sdl
