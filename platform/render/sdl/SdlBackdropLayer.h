// The backdrop: the world items drawn below order 0 (the classroom and the desk), composed into an
// opaque layer of the output's size and copied each frame without blending. A layer is kept for
// each of the last few looks of the backdrop, so a camera shaking back and forth between the same
// positions, or a classroom changed back, copies layers it already has. Internal to the SDL back
// end.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <SDL.h>

#include "platform/render/DrawList.h"
#include "platform/render/sdl/SdlHandles.h"

namespace tiltaro::sdl {

class BackdropLayer {
public:
    using DrawItems = std::function<void(std::span<const DrawItem>)>;

    // Layers are made in the output's pixel format, so that copying one out is a plain copy.
    explicit BackdropLayer(Uint32 format) : format_(format) {}

    // Covers the output (the current render target, null for the window) with the background
    // colour and the items; drawItems draws items onto whatever target is current. False when a
    // kept layer was copied and the items were not drawn.
    bool draw(SDL_Renderer* renderer, SDL_Texture* output, std::span<const DrawItem> items,
              const CameraView& camera, int width, int height, const DrawItems& drawItems);
    size_t layers() const { return layers_.size(); }

private:
    struct Layer {
        std::vector<DrawItem> items;
        CameraView camera;
        int width = 0;
        int height = 0;
        TexturePtr texture;
        uint64_t lastUsed = 0;
        bool shows(std::span<const DrawItem> i, const CameraView& c, int w, int h) const;
    };

    Uint32 format_;
    std::vector<Layer> layers_;
    uint64_t frame_ = 0;
};

}  // namespace tiltaro::sdl
