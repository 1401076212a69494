// The desktop host: a resizable portrait window whose mouse and touch events become the app's
// pointer, whose text input and keys reach Input, whose focus and minimising reach the app's
// components, and whose frame loop ticks, draws and presents the app.
//
// Renderer: without a GPU, OpenGL is Mesa's software rasterizer, which at 60 frames a second costs
// more CPU than SDL's software renderer drawing straight into the window (see bench/render), so
// Auto takes the software renderer unless a GPU render node is present. A GPU renderer that turns
// out to be Mesa's llvmpipe is held to one rasterizer thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/AppContext.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tiltaro {

class DesktopDevice;
class SdlRenderer;

enum class RendererChoice { Auto, Software, Gpu };

struct WindowOptions {
    int width = 450;
    int height = 800;
    std::string title = "Tiltaro";
    bool vsync = true;
    RendererChoice renderer = RendererChoice::Auto;
};

// Whether a GPU can render for this process (a DRM render node is present on Linux).
bool gpuPresent();

class WindowHost {
public:
    // The app must outlive the host.
    explicit WindowHost(AppContext& app, WindowOptions options = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window and its renderer, installs a DesktopDevice and the text input handler.
    // False (logged) when there is no display or no renderer.
    bool open();
    // Frames until the window closes or the game quits (or maxSeconds pass, when positive); the
    // process exit code.
    int run(double maxSeconds = 0);
    // Events, one tick of frameSeconds, draw and present.
    void runFrame(float frameSeconds);
    // Applies one SDL event to the app's input and life cycle.
    void handleEvent(const SDL_Event& event);
    bool quitRequested() const;
    // Null until open() succeeded.
    IRenderer* renderer();
    // "software" or SDL's name of the GPU renderer, once open.
    std::string rendererName() const;
    // Runs each frame after the events and before the tick (scripted input for benchmarks).
    void setBeforeTick(std::function<void()> f) { beforeTick_ = std::move(f); }

private:
    void windowSize(int& w, int& h) const;
    void setPaused(bool paused);

    AppContext& app_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    DesktopDevice* device_ = nullptr;  // owned by the app
    bool videoStarted_ = false;
    bool quit_ = false;
    bool paused_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;
    DrawList list_;
    std::function<void()> beforeTick_;
};

}  // namespace tiltaro
