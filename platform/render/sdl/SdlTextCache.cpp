/*
 * Renders texts into white textures with SDL_ttf and keeps them by font, sizes, alignment and
 * content; the caller adds the colour. get() answers from the cache or picks the faces through
 * font(), which finds the file through fontPath(), and then renders the fill and, if wanted, an
 * outline. Failures are cached too, so a bad text or font is neither retried nor logged in every
 * frame. endFrame() advances the clock by which old texts are dropped.
 */
#include "platform/render/sdl/SdlTextCache.h"

#include <algorithm>

#include <sys/stat.h>

namespace tiltaro::sdl {

namespace {

constexpr uint64_t kKeepFrames = 60;
// Up to this many texts are kept whatever their age.
constexpr size_t kKeepAlways = 64;
// get() empties the whole set when two more faces might not fit: with 30 open it goes on, with 31
// it clears them.
constexpr size_t kMaxFonts = 32;

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Takes ownership of the surface and frees it even when the texture cannot be made. A null surface
// passes through as null, so a failed rendering needs no check of its own.
TexturePtr toTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SurfacePtr owned(surface);
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    }
    return texture;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string resourceDir, Log& log)
    : renderer_(renderer), resourceDir_(std::move(resourceDir)), log_(log) {
    ready_ = TTF_Init() == 0;
    if (!ready_)
        log_.error(std::string("render: text disabled, SDL_ttf failed: ") + TTF_GetError());
}

TextCache::~TextCache() {
    // Faces must be closed before TTF_Quit; left to the members' own destructors, they would be
    // closed after it.
    texts_.clear();
    fonts_.clear();
    if (ready_) TTF_Quit();
}

// The answer is stored per name, an empty path included, so the messages below appear once for
// each name.
std::string TextCache::fontPath(const std::string& name) {
    if (auto it = fontPaths_.find(name); it != fontPaths_.end()) return it->second;
    const bool display = name == "display";
    if (!display && name != "body")
        log_.warning("render: unknown font \"" + name + "\", using body");
    std::string own = resourceDir_ + "/fonts/" + (display ? "display" : "body") + ".ttf";
    std::string fallback = display ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                   : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string path;
    if (fileExists(own)) {
        path = own;
    } else if (fileExists(fallback)) {
        log_.info("render: " + own + " not found, using " + fallback);
        path = fallback;
    } else {
        log_.error("render: no font for \"" + name + "\" (" + own + " and " + fallback +
                   " are missing); texts in it are not drawn");
    }
    fontPaths_[name] = path;
    return path;
}

// The outline width is part of the key because it is a setting of the face itself, so fill and
// outline need separate faces.
TTF_Font* TextCache::font(const std::string& name, int pixelSize, int outlinePx) {
    auto key = std::make_tuple(name, pixelSize, outlinePx);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    std::string path = fontPath(name);
    FontPtr f;
    if (!path.empty()) {
        f.reset(TTF_OpenFont(path.c_str(), pixelSize));
        if (!f && reported_.insert(path).second)
            log_.error("render: cannot open font " + path + ": " + TTF_GetError());
        if (f && outlinePx > 0) TTF_SetFontOutline(f.get(), outlinePx);
    }
    TTF_Font* raw = f.get();
    // A face that failed to open is stored as null and not tried again until the set is cleared;
    // reported_ then keeps the message from repeating.
    fonts_[key] = std::move(f);
    return raw;
}

const RenderedText* TextCache::get(const std::string& fontName, const std::string& text,
                                   int pixelSize, int outlinePx, int wrapPx, TextAlign align) {
    if (!ready_ || text.empty() || pixelSize <= 0) return nullptr;
    // The separator keeps neighbouring numbers apart: size 1 with outline 23 and size 12 with
    // outline 3 would otherwise both read 123.
    std::string key = fontName + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                      std::to_string(outlinePx) + '\x1f' + std::to_string(wrapPx) + '\x1f' +
                      std::to_string(static_cast<int>(align)) + '\x1f' + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        // An entry without a fill is a remembered failure.
        return it->second.fill ? &it->second : nullptr;
    }

    // Created before the rendering, so every early return below leaves such a failure behind.
    RenderedText& entry = texts_[key];
    entry.lastUsed = frame_;
    // Resizing the window walks through many pixel sizes; opened faces are cheap to reopen. Room
    // is made before either face is taken: clearing between the two would close the first.
    if (fonts_.size() + 2 > kMaxFonts) fonts_.clear();
    TTF_Font* fill = font(fontName, pixelSize, 0);
    TTF_Font* outline = outlinePx > 0 ? font(fontName, pixelSize, outlinePx) : nullptr;
    if (!fill) return nullptr;

    const int wrapAlign = align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                          : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
    int lineWidth = 0, lineHeight = 0;
    TTF_SizeUTF8(fill, text.c_str(), &lineWidth, &lineHeight);
    // Measured on the fill face as a single line. A wrapPx of 0 sets no width limit, and just the
    // text's own line breaks count.
    const bool wrap = text.find('\n') != std::string::npos || (wrapPx > 0 && lineWidth > wrapPx);
    const SDL_Color white{255, 255, 255, 255};
    // The outlined face is 2 * outline wider per line; widening its wrap keeps the same breaks.
    auto draw = [&](TTF_Font* f, int extra) -> SDL_Surface* {
        if (!wrap) return TTF_RenderUTF8_Blended(f, text.c_str(), white);
        TTF_SetFontWrappedAlign(f, wrapAlign);
        return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white,
                                              static_cast<Uint32>(wrapPx > 0 ? wrapPx + extra : 0));
    };

    entry.fill = toTexture(renderer_, draw(fill, 0));
    if (!entry.fill) {
        // Invalid UTF-8 and the like: report each text once, draw nothing for it.
        log_.error("render: cannot draw text \"" + text + "\": " + TTF_GetError());
        return nullptr;
    }
    SDL_QueryTexture(entry.fill.get(), nullptr, nullptr, &entry.width, &entry.height);
    if (outline) {
        // With a 3 px outline, a wrap width of 200 becomes 206. If the outline fails, the text is
        // still drawn without it.
        entry.outline = toTexture(renderer_, draw(outline, 2 * outlinePx));
        if (entry.outline) entry.outlinePx = outlinePx;
    }
    return &entry;
}

void TextCache::endFrame() {
    ++frame_;
    // Beyond that number, a text last used in frame 5 goes when the count reaches 66. Pointers
    // from get() to dropped entries end here, so they must not be kept across frames.
    if (texts_.size() <= kKeepAlways) return;
    std::erase_if(texts_,
                  [&](const auto& kv) { return kv.second.lastUsed + kKeepFrames < frame_; });
}

}  // namespace tiltaro::sdl
