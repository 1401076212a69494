/*
 * Connects an SDL window to the app and drives it frame by frame. run() calls open() and then
 * repeats runFrame(), which drains SDL events through handleEvent() into the app's Input, ticks
 * the app, fills list_ and has renderer_ draw it. Events and the device can both end the loop
 * through quitRequested(), while paused_ stops drawing and slows the loop but lets ticks go on.
 * The destructor takes down whatever open() managed to build.
 */
#include "platform/render/sdl/WindowHost.h"

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "platform/device/DesktopDevice.h"
#include "platform/input/TextInputService.h"
#include "platform/render/sdl/SdlRenderer.h"

namespace tiltaro {

namespace {

std::optional<KeyEvent::Key> mapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return KeyEvent::Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyEvent::Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyEvent::Key::Escape;
        case SDLK_TAB: return KeyEvent::Key::Tab;
        case SDLK_LEFT: return KeyEvent::Key::Left;
        case SDLK_RIGHT: return KeyEvent::Key::Right;
        default: return std::nullopt;
    }
}

SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    // Otherwise SDL opens OpenGL once just to judge whether it would draw the window faster, and
    // Mesa (with LLVM, some 60 MB) stays loaded for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The hint has to be set before this call to affect it. A null result is left for open() to
    // check.
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool gpuPresent() {
#ifdef __linux__
    // With an error_code a missing /dev/dri gives an empty iteration instead of an exception, so
    // the answer is false. A name such as renderD128 matches, while card0 does not.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
#else
    return true;
#endif
}

WindowHost::WindowHost(AppContext& app, WindowOptions options)
    : app_(app), options_(std::move(options)) {}

// The app outlives the host, so its text input handler and the device's window pointer are cleared
// first. renderer_ goes before the SDL renderer it was built on, and that one before its window.
// The checks are needed because open() may have stopped part way.
WindowHost::~WindowHost() {
    app_.service<TextInputService>().setHandler(nullptr);
    if (device_) device_->attachWindow(nullptr);
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowHost::open() {
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        app_.log().error(std::string("window: no display: ") + SDL_GetError());
        return false;
    }
    // Set only after the init succeeded, so the destructor's SDL_QuitSubSystem has an init to
    // match.
    videoStarted_ = true;
    const int w = options_.width > 0 ? options_.width : 450;
    const int h = options_.height > 0 ? options_.height : 800;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        app_.log().error(std::string("window: cannot open: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    // Only Auto consults gpuPresent(). Gpu goes straight to the accelerated attempt, which can
    // still end in the software renderer.
    const bool software = options_.renderer == RendererChoice::Software ||
                          (options_.renderer == RendererChoice::Auto && !gpuPresent());
    if (software) {
        sdlRenderer_ = createSoftwareRenderer(window_);
    } else {
        // Mesa's llvmpipe starts a rasterizer thread per core; one keeps the frame on one core.
        setenv("LP_NUM_THREADS", "1", 0);
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (options_.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!sdlRenderer_) {
            app_.log().warning(std::string("window: no accelerated renderer (") + SDL_GetError() +
                               "), using the software one");
            sdlRenderer_ = createSoftwareRenderer(window_);
        }
    }
    if (!sdlRenderer_) {
        app_.log().error(std::string("window: no renderer: ") + SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, app_.resourceDir, app_.log());

    auto device = std::make_unique<DesktopDevice>(app_.log());
    device->attachWindow(window_);
    // The raw pointer is taken before the move, which empties the unique_ptr; the app owns the
    // device from then on.
    device_ = device.get();
    app_.setDevice(std::move(device));

    // Desktop SDL starts with text input on; the UI turns it on while a field has focus.
    SDL_StopTextInput();
    app_.service<TextInputService>().setHandler([](bool active) {
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    return true;
}

bool WindowHost::quitRequested() const { return quit_ || (device_ && device_->quitRequested()); }

IRenderer* WindowHost::renderer() { return renderer_.get(); }

std::string WindowHost::rendererName() const {
    SDL_RendererInfo info{};
    if (!sdlRenderer_ || SDL_GetRendererInfo(sdlRenderer_, &info) != 0) return {};
    return info.name ? info.name : "";
}

void WindowHost::windowSize(int& w, int& h) const {
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
    } else {
        w = options_.width;
        h = options_.height;
    }
}

// Several SDL events can report the same change, such as RESTORED and SHOWN, so repeats are
// dropped and the app is notified once per change.
void WindowHost::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    app_.notifyPause(paused);
}

void WindowHost::handleEvent(const SDL_Event& e) {
    Input& input = app_.input();
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthetic mouse events; the finger events handle them.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.pointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.pointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.pointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger is the pointer; others are ignored until it lifts.
            const int64_t id = e.tfinger.fingerId;
            // With finger 7 down, a touch by finger 9 fails the first test and leaves on the id.
            // Once 7 lifts, motion of 9 is still dropped because fingerDown_ is false; it takes a
            // new SDL_FINGERDOWN to become the pointer.
            if (e.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = id;
            } else if (!fingerDown_ || id != finger_) {
                break;
            }
            // Finger positions are fractions of the window, mouse positions are window
            // coordinates. Scaling brings them together, so x 0.5 in a window 450 wide gives 225.
            int w = 0, h = 0;
            windowSize(w, h);
            const Vec2 at{e.tfinger.x * w, e.tfinger.y * h};
            if (e.type == SDL_FINGERDOWN) {
                input.pointerDown(at);
            } else if (e.type == SDL_FINGERMOTION) {
                input.pointerMove(at);
            } else {
                input.pointerUp(at);
                fingerDown_ = false;
            }
            break;
        }
        case SDL_TEXTINPUT: input.textInput(e.text.text); break;
        case SDL_KEYDOWN:
            if (auto key = mapKey(e.key.keysym.sym)) input.keyPressed(*key);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: app_.notifyFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: app_.notifyFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: setPaused(false); break;
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
        default: break;
    }
}

void WindowHost::runFrame(float frameSeconds) {
    app_.input().beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (quitRequested()) return;
    if (beforeTick_) beforeTick_();
    app_.tick(frameSeconds);
    app_.buildDrawList(list_);
    // While paused nothing is presented, so vsync no longer holds the loop back; run() sleeps
    // instead.
    if (renderer_ && !paused_) {
        renderer_->render(list_);
        SDL_RenderPresent(sdlRenderer_);
    }
}

int WindowHost::run(double maxSeconds) {
    if (!open()) return 1;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 began = SDL_GetPerformanceCounter();
    Uint64 last = began;
    // last holds the start of the latest frame, so the limit is checked between frames and the run
    // can pass maxSeconds by about a frame.
    while (!quitRequested() && (maxSeconds <= 0 || (last - began) / frequency < maxSeconds)) {
        const Uint64 start = SDL_GetPerformanceCounter();
        // The step is the time from one frame's start to the next, sleep included; the first frame
        // gets nearly zero.
        runFrame(static_cast<float>((start - last) / frequency));
        last = start;
        // Cap at the target frame rate; with vsync the present already waits for the display.
        const int fps = device_ ? device_->targetFrameRate() : 60;
        const double spent = (SDL_GetPerformanceCounter() - start) / frequency;
        // At 60 frames a second the budget is 16.7 ms, so a frame that took 5 ms leaves 11.7 and
        // sleeps 11 after truncation. Waits up to 1 ms are skipped. Paused takes a fixed 50 ms, at
        // most about 20 passes a second, whatever wait is.
        const double wait = 1.0 / fps - spent;
        if (wait > 0.001 || paused_) SDL_Delay(static_cast<Uint32>(paused_ ? 50 : wait * 1000.0));
    }
    return 0;
}

}  // namespace tiltaro
