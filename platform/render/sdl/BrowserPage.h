// The page around the game's canvas, as the browser host talks to it: the canvas size it fits to
// the screen, drawing a frame into it, text entry through a hidden field (so phones show their
// keyboard), the frame and scene marks the page's measurements read, and the line shown when the
// game has closed. The other direction, events from the page, enters through the tiltaro_page_*
// functions of BrowserHost.cpp.
#pragma once

#include <cstdint>

namespace tiltaro::page {

// Sizes the canvas to the page (portrait, at most maxPixels device pixels) and returns its size.
void fitCanvas(int maxPixels, int& width, int& height);
// Copies RGBA pixels (width * height * 4 bytes) onto the canvas.
void present(const uint8_t* rgba, int width, int height);
void setTextEntry(bool active);
// Records a frame's CPU milliseconds and, on a scene's first frame, a performance mark.
void frameDone(double cpuMillis, int scene, bool firstOfScene);

}  // namespace tiltaro::page
