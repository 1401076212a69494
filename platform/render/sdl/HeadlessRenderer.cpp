/*
 * Builds a renderer that draws into a surface in memory. The factory checks the size, makes the
 * surface, then an SDL software renderer bound to it, and hands both to an object that forwards
 * drawing and screenshots to its SdlRenderer. A failed step is logged and gives null, and the
 * handles free whatever was made before it.
 */
#include "platform/render/sdl/HeadlessRenderer.h"

#include <SDL.h>

#include "platform/render/sdl/SdlHandles.h"
#include "platform/render/sdl/SdlRenderer.h"

namespace tiltaro {

namespace {

// Owns the surface and its renderer; members are destroyed in reverse order.
class SoftwareRenderer : public IRenderer {
public:
    // The drawer gets its pointer from the member renderer_, because the parameter of that role
    // has already been moved from. This works only while renderer_ is declared before drawer_.
    SoftwareRenderer(sdl::SurfacePtr surface, sdl::RendererPtr renderer, std::string resourceDir,
                     Log& log, bool layered)
        : surface_(std::move(surface)),
          renderer_(std::move(renderer)),
          drawer_(renderer_.get(), std::move(resourceDir), log,
                  SdlRenderOptions{.layered = layered, .outputPersists = true}) {}

    void render(const DrawList& list) override { drawer_.render(list); }
    bool saveScreenshot(const std::string& path) override { return drawer_.saveScreenshot(path); }
    int width() const override { return surface_->w; }
    int height() const override { return surface_->h; }

private:
    // Keep this order: the renderer draws into the surface without owning it, and the drawer holds
    // a plain pointer to the renderer.
    sdl::SurfacePtr surface_;
    sdl::RendererPtr renderer_;
    SdlRenderer drawer_;
};

}  // namespace

std::unique_ptr<IRenderer> makeSoftwareRenderer(int width, int height, std::string resourceDir,
                                                Log& log, bool layered) {
    // Both limits are inclusive: 1 and 16384 pass, 0 and 16385 do not.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log.error("render: invalid software renderer size " + std::to_string(width) + "x" +
                  std::to_string(height));
        return nullptr;
    }
    sdl::SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        log.error(std::string("render: cannot create a surface: ") + SDL_GetError());
        return nullptr;
    }
    sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        log.error(std::string("render: cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SoftwareRenderer>(std::move(surface), std::move(renderer),
                                              std::move(resourceDir), log, layered);
}

}  // namespace tiltaro
