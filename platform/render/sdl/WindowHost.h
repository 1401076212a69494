// The desktop host: a resizable portrait window whose mouse and touch events become the app's
// pointer, whose text input and keys reach Input, whose focus and minimising reach the app's
// components, and whose frame loop ticks, draws and presents the app.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/AppContext.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tiltaro {

class DesktopDevice;
class SdlRenderer;

struct WindowOptions {
    int width = 450;
    int height = 800;
    std::string title = "Tiltaro";
    bool vsync = true;
};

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
    // Frames until the window closes or the game quits; the process exit code.
    int run();
    // Events, one tick of frameSeconds, draw and present.
    void runFrame(float frameSeconds);
    // Applies one SDL event to the app's input and life cycle.
    void handleEvent(const SDL_Event& event);
    bool quitRequested() const;
    // Null until open() succeeded.
    IRenderer* renderer();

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
};

}  // namespace tiltaro
