// IRenderer over an SDL_Renderer: the renderer of a window or a software renderer drawing into a
// surface. Images come from <resourceDir>/images/<name>.png, fonts from <resourceDir>/fonts/.
//
// The layered path (the default) draws straight into the output: the backdrop comes from a layer
// composed once (see SdlBackdropLayer.h), items sharing a texture go out in one call, and on a
// software renderer upright sprites are blitted from copies kept at their on-screen size. The plain
// path draws every item scaled and blended, one call each, into a kept frame texture that is then
// copied out: the reference the layered path is tested and measured against.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/DrawList.h"

struct SDL_Renderer;

namespace tiltaro {

struct SdlRenderOptions {
    bool layered = true;
    // The output keeps its pixels after a frame (a memory surface), so a screenshot reads it; a
    // window's back buffer does not, so a screenshot draws the last frame again offscreen.
    bool outputPersists = false;
};

class SdlRenderer : public IRenderer {
public:
    // The SDL_Renderer stays the caller's and must outlive this object.
    SdlRenderer(SDL_Renderer* renderer, std::string resourceDir, Log& log,
                SdlRenderOptions options = {});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the list into the renderer's output; presenting is the caller's.
    void render(const DrawList& list) override;
    bool saveScreenshot(const std::string& path) override;
    int width() const override;
    int height() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tiltaro
