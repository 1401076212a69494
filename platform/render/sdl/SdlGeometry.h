// Triangles of draw items for SDL_RenderGeometry, in window pixels: sprites (whole, 9-sliced or
// partly filled), lines with round caps, and the quads texts are drawn with. Internal to the SDL
// back end.
#pragma once

#include <vector>

#include <SDL.h>

#include "platform/render/DrawList.h"
#include "platform/render/sdl/SceneMapping.h"
#include "platform/render/sdl/SdlHandles.h"

namespace tiltaro::sdl {

struct Geometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    bool empty() const { return indices.empty(); }
    void clear() {
        vertices.clear();
        indices.clear();
    }
    void append(const Geometry& other);
    // Moves every vertex by offset pixels.
    void shift(Vec2 offset);
    // The bounding box of the vertices, pixels.
    SDL_FRect bounds() const;
    // Draws the triangles with the texture (null: plain colour) and clears.
    void draw(SDL_Renderer* renderer, SDL_Texture* texture);
};

// A sprite's quads. sliceSource is the texture whose size measures a 9-slice border (null when the
// sprite is not sliced: plain rectangles and the placeholder). False when nothing is to be drawn.
bool addSprite(Geometry& g, const DrawSprite& s, const SceneMapping& m, bool ui,
               SDL_Texture* sliceSource, SDL_Color color);

// A quad from one end of a line to the other, its width and colour blending along it, with
// half-disc caps.
void addLine(Geometry& g, const DrawLine& l, const SceneMapping& m);

// One quad of a text texture: corners in item units from the text box's centre, y down.
void addTextQuad(Geometry& g, const DrawText& t, const SceneMapping& m, float x0, float y0,
                 float x1, float y1, SDL_Color color);

}  // namespace tiltaro::sdl
