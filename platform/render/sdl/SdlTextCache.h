// Rendered text lines as textures, keyed by font, pixel size, outline, wrap width and text, and
// dropped when a frame goes by without them. Internal to the SDL back end.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/sdl/SdlHandles.h"

namespace tiltaro::sdl {

struct RenderedText {
    TexturePtr fill;
    TexturePtr outline;  // null without an outline
    int width = 0;       // of the fill, pixels
    int height = 0;
    int outlinePx = 0;
    uint64_t lastUsed = 0;
};

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string resourceDir, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text at pixelSize, wrapped at wrapPx when it is wider; null when nothing can be drawn.
    const RenderedText* get(const std::string& font, const std::string& text, int pixelSize,
                            int outlinePx, int wrapPx, TextAlign align);
    // Forgets texts unused for a while; call once per frame.
    void endFrame();

private:
    TTF_Font* font(const std::string& name, int pixelSize, int outlinePx);
    std::string fontPath(const std::string& name);

    SDL_Renderer* renderer_;
    std::string resourceDir_;
    Log& log_;
    bool ready_ = false;
    uint64_t frame_ = 0;
    std::map<std::tuple<std::string, int, int>, FontPtr> fonts_;
    std::map<std::string, std::string> fontPaths_;
    std::set<std::string> reported_;
    std::unordered_map<std::string, RenderedText> texts_;
};

}  // namespace tiltaro::sdl
