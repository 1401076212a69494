// What one frame shows, as plain commands: world-space items seen through the camera, then
// screen-space UI items in reference pixels (900 x 1600, origin top left). Back ends (an SDL window
// or the software renderer of the headless runner) execute it.
//
// World items of a negative order are the backdrop (the classroom and the desk): back ends may
// compose them once and reuse the result for as long as they and the camera stay the same.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace tiltaro {

enum class TextAlign { Left, Center, Right };

struct DrawSprite {
    std::string image;  // resource name, e.g. "hands/Hand1"; empty draws a plain rectangle
    Vec2 center{};      // world units (world list) or reference pixels (UI list)
    Vec2 size{1.0f, 1.0f};
    float rotation = 0.0f;  // degrees, counter-clockwise in world space
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // UI only: draw as a 9-slice with this border in source pixels (0 stretches).
    float sliceBorder = 0.0f;
    // UI only: horizontal or vertical fill fraction for fill images (1 = whole).
    float fillAmount = 1.0f;
    bool fillVertical = false;
    // The part of the source image drawn, as fractions (top left origin); the whole by default.
    Vec2 uvMin{0.0f, 0.0f};
    Vec2 uvMax{1.0f, 1.0f};
    bool operator==(const DrawSprite&) const = default;
};

struct DrawLine {
    Vec2 from{};
    Vec2 to{};
    Color fromColor = Color::white();
    Color toColor = Color::white();
    float fromWidth = 0.1f;
    float toWidth = 0.1f;
    bool operator==(const DrawLine&) const = default;
};

struct DrawText {
    std::string text;           // UTF-8
    std::string font = "body";  // "body" or "display"
    float size = 40.0f;         // reference pixels
    Color color = Color::white();
    Vec2 center{};  // centre of the layout box, reference pixels
    Vec2 box{400.0f, 80.0f};
    TextAlign align = TextAlign::Center;
    float rotation = 0.0f;
    bool outline = false;
    Color outlineColor = Color::black();
    bool operator==(const DrawText&) const = default;
};

struct DrawItem {
    enum class Kind { Sprite, Line, Text } kind = Kind::Sprite;
    int order = 0;  // larger draws later, i.e. on top
    DrawSprite sprite;
    DrawLine line;
    DrawText text;
    bool operator==(const DrawItem&) const = default;
};

struct CameraView {
    Vec2 position{};
    float rotation = 0.0f;          // degrees; 180 for the second online player
    float orthographicSize = 6.1f;  // half of the visible height, world units
    Color background = Color::rgb(0x1B1B2F);
    bool operator==(const CameraView&) const = default;
};

struct DrawList {
    CameraView camera;
    std::vector<DrawItem> world;
    std::vector<DrawItem> ui;
    void clear() {
        world.clear();
        ui.clear();
    }
};

// Executes draw lists. Images are loaded by resource name; a missing name is logged once and drawn
// as a visible magenta placeholder.
class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void render(const DrawList& list) = 0;
    // Writes the last rendered frame as PNG; false on failure (logged).
    virtual bool saveScreenshot(const std::string& path) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace tiltaro

namespace tiltaro {

// The UI is laid out on a 900 x 1600 portrait reference, scaled uniformly to the window height and
// centred horizontally. These map window pixels to reference pixels and back.
constexpr float kReferenceWidth = 900.0f;
constexpr float kReferenceHeight = 1600.0f;

inline float referenceScale(int windowW, int windowH) {
    float sx = windowW / kReferenceWidth, sy = windowH / kReferenceHeight;
    return sx < sy ? sx : sy;
}

inline Vec2 windowToReference(Vec2 px, int windowW, int windowH) {
    float s = referenceScale(windowW, windowH);
    float ox = (windowW - kReferenceWidth * s) * 0.5f, oy = (windowH - kReferenceHeight * s) * 0.5f;
    return {(px.x - ox) / s, (px.y - oy) / s};
}

// Half of the world height a camera shows on a window. A camera's orthographic size frames the
// 9:16 reference; on a taller window the UI is fitted to the width, so the world shows more height
// at the same scale and stays where the UI expects it (the desk between the match bar and the
// bottom bar). Wider windows show more width, as before.
inline float visibleHalfHeight(float orthographicSize, int windowW, int windowH) {
    if (windowW <= 0 || windowH <= 0) return orthographicSize;
    const float fitted = float(windowW) * kReferenceHeight / (kReferenceWidth * float(windowH));
    return fitted < 1.0f ? orthographicSize / fitted : orthographicSize;
}

inline Vec2 referenceToWindow(Vec2 ref, int windowW, int windowH) {
    float s = referenceScale(windowW, windowH);
    float ox = (windowW - kReferenceWidth * s) * 0.5f, oy = (windowH - kReferenceHeight * s) * 0.5f;
    return {ref.x * s + ox, ref.y * s + oy};
}

}  // namespace tiltaro
