/*
 * Loads images as textures the first time they are asked for and forgets those not asked for
 * lately. image stamps an entry with the current frame number and endFrame advances that number,
 * so entries age only if endFrame is called. The cache owns the textures; a pointer it returned
 * may be gone after a later endFrame, so callers should ask again each frame.
 */
#include "platform/render/sdl/SdlImageCache.h"

#include <cstddef>

#include <SDL_image.h>

namespace tiltaro::sdl {

namespace {

// An image last used in frame 0 goes when the count reaches 601, about ten seconds at 60 frames a
// second.
constexpr uint64_t kKeepFrames = 600;

// Resource names are relative paths inside images/; anything that could leave it is refused.
bool validImageName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    // "ui/" gives the parts "ui" and "", so the trailing slash is refused; the loop runs up to
    // start == size to see that last part.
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

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, std::string resourceDir, Log& log, Uint32 toFormat)
    : renderer_(renderer), resourceDir_(std::move(resourceDir)), log_(log), toFormat_(toFormat) {}

SDL_Texture* ImageCache::image(const std::string& name) {
    if (auto it = images_.find(name); it != images_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.get();
    }
    // The entry is stored before loading is tried. On a failure it stays with a null texture, so
    // later calls return null without reading the file or logging again.
    Entry& entry = images_[name];
    entry.lastUsed = frame_;
    TexturePtr& slot = entry.texture;
    if (!validImageName(name)) {
        log_.error("render: invalid image name \"" + name + "\"; drawing a placeholder");
        return nullptr;
    }
    std::string path = resourceDir_ + "/images/" + name + ".png";
    SurfacePtr surface(IMG_Load(path.c_str()));
    if (!surface) {
        log_.error("render: missing image \"" + name + "\" (" + path + "): " + IMG_GetError() +
                   "; drawing a placeholder");
        return nullptr;
    }
    // If the conversion fails, the image is uploaded in its own format.
    if (toFormat_ && surface->format->format != toFormat_)
        if (SurfacePtr converted{SDL_ConvertSurfaceFormat(surface.get(), toFormat_, 0)})
            surface = std::move(converted);
    slot.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!slot) {
        log_.error("render: cannot upload image \"" + name + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(slot.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot.get(), SDL_ScaleModeLinear);
    return slot.get();
}

void ImageCache::endFrame() {
    ++frame_;
    // Missing names stay, so each is reported once.
    std::erase_if(images_, [&](const auto& kv) {
        return kv.second.texture && kv.second.lastUsed + kKeepFrames < frame_;
    });
}

SDL_Texture* ImageCache::placeholder() {
    if (placeholder_) return placeholder_.get();
    constexpr int kCells = 8;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kCells, kCells, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    for (int y = 0; y < kCells; ++y) {
        // Rows are stepped by pitch, as a surface may pad them.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < kCells; ++x)
            row[x] = ((x + y) % 2 == 0) ? SDL_MapRGBA(s->format, 255, 0, 255, 255)
                                        : SDL_MapRGBA(s->format, 0, 0, 0, 255);
    }
    placeholder_.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (placeholder_) SDL_SetTextureScaleMode(placeholder_.get(), SDL_ScaleModeNearest);
    return placeholder_.get();
}

}  // namespace tiltaro::sdl
