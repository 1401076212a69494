// A renderer without a display: SDL's software renderer drawing into a memory surface, with the
// same drawing code as the window.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/DrawList.h"

namespace tiltaro {

// Null (logged) when the surface or renderer cannot be made. layered false selects the plain
// path (see SdlRenderer.h), the reference for tests and benchmarks.
std::unique_ptr<IRenderer> makeSoftwareRenderer(int width, int height, std::string resourceDir,
                                                Log& log, bool layered = true);

}  // namespace tiltaro
