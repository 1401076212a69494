// IRenderer over an SDL_Renderer: the renderer of a window or a software renderer drawing into a
// surface. Images come from <resourceDir>/images/<name>.png, fonts from <resourceDir>/fonts/.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/DrawList.h"

struct SDL_Renderer;

namespace tiltaro {

class SdlRenderer : public IRenderer {
public:
    // The SDL_Renderer stays the caller's and must outlive this object.
    SdlRenderer(SDL_Renderer* renderer, std::string resourceDir, Log& log);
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
