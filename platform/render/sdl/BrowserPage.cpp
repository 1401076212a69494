/*
 * Passes each host call on to the page's script object through functions whose bodies are
 * JavaScript. The canvas size comes back through pointers: the script writes both numbers into the
 * module's memory, where an address shifted right by 2 indexes 32-bit integers.
 */
#include "platform/render/sdl/BrowserPage.h"

#include <emscripten.h>

namespace tiltaro::page {

namespace {
// clang-format off
EM_JS(void, page_fit, (int maxPixels, int* width, int* height), {
    const size = Module.tiltaroPage.fit(maxPixels);
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
});

// The script gets the address of the pixels, not a copy.
EM_JS(void, page_present, (const uint8_t* rgba, int width, int height), {
    Module.tiltaroPage.present(rgba, width, height);
});

EM_JS(void, page_text_entry, (int active), { Module.tiltaroPage.textEntry(active !== 0); });

EM_JS(void, page_frame_done, (double cpuMillis, int scene, int first), {
    Module.tiltaroPage.frameDone(cpuMillis, scene, first !== 0);
});
// clang-format on
}  // namespace

void fitCanvas(int maxPixels, int& width, int& height) { page_fit(maxPixels, &width, &height); }

void present(const uint8_t* rgba, int width, int height) { page_present(rgba, width, height); }

void setTextEntry(bool active) { page_text_entry(active ? 1 : 0); }

void frameDone(double cpuMillis, int scene, bool firstOfScene) {
    page_frame_done(cpuMillis, scene, firstOfScene ? 1 : 0);
}

}  // namespace tiltaro::page
