#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Log.h"
#include "platform/render/sdl/SdlTextCache.h"

namespace tiltaro {
namespace {

// Outlined texts at many sizes (a window being resized, a zooming camera) fill the font cache
// over and over; each text is drawn with the faces it opened.
TEST(TextCache, OutlinedTextsAtManySizesDrawWhileTheFontsAreRecycled) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> target(
        SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(target.get()),
                                                                   SDL_DestroyRenderer);
    ASSERT_TRUE(renderer);
    Log log;
    log.setEcho(false);
    sdl::TextCache cache(renderer.get(), TILTARO_TEST_RESOURCES, log);
    int drawn = 0;
    for (int size = 8; size < 80; ++size) {
        if (cache.get("body", "3", size, 0, 0, TextAlign::Center)) ++drawn;
        if (cache.get("display", "GO!!", size, 2, 0, TextAlign::Center)) ++drawn;
    }
    EXPECT_EQ(drawn, 144);
}

}  // namespace
}  // namespace tiltaro
