// Images by resource name as textures of one renderer, loaded on first use from
// <resourceDir>/images/<name>.png and dropped once they go unused for a while (the menu's art
// during a match). A missing or invalid name is logged once and answered with null; the caller
// draws the magenta placeholder instead. Internal to the SDL back end.
#pragma once

#include <string>
#include <unordered_map>

#include <SDL.h>

#include "platform/engine/Log.h"
#include "platform/render/sdl/SdlHandles.h"

namespace tiltaro::sdl {

class ImageCache {
public:
    // toFormat: converts images to this pixel format on load (0 keeps the file's), so that
    // software blits onto a target of that format need no per-pixel conversion.
    ImageCache(SDL_Renderer* renderer, std::string resourceDir, Log& log, Uint32 toFormat = 0);

    SDL_Texture* image(const std::string& name);
    SDL_Texture* placeholder();
    // Drops images unused for a while; call once per frame.
    void endFrame();

private:
    SDL_Renderer* renderer_;
    std::string resourceDir_;
    Log& log_;
    Uint32 toFormat_;
    struct Entry {
        TexturePtr texture;  // null: missing, reported once
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> images_;
    uint64_t frame_ = 0;
    TexturePtr placeholder_;
};

}  // namespace tiltaro::sdl
