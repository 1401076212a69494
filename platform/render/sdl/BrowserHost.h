// The browser host: the game in a page's canvas, driven by the browser's frame callback. The page
// feeds the first finger (or the mouse) as the pointer, keys and text from its hidden text field,
// the back gesture as the phone's back key, and hiding and showing of the page as the app going to
// the background and returning. Frames are drawn by SDL's software renderer into memory and
// copied onto the canvas, whose size follows the screen (portrait, pixel count capped so the
// frame cost stays that of the 900 x 1600 reference).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AppContext.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace tiltaro {

class BrowserDevice;
class SdlRenderer;

class BrowserHost {
public:
    static constexpr int kMaxPixels = 900 * 1600;

    // The app must outlive the host; one host per page.
    explicit BrowserHost(AppContext& app);
    ~BrowserHost();
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    // Sizes the canvas, makes the renderer, installs a BrowserDevice and the text entry handler.
    // False (logged) when no renderer can be made.
    bool open();
    // Hands the frame loop to the browser; returns at once.
    void start();
    void runFrame(double nowMillis);

    // From the page.
    void pointer(int kind, float x, float y);
    void text(const char* utf8);
    void key(int key);
    void pageVisible(bool visible);
    void back();
    // A small JSON answer about the running game, for tests and measurements on the page:
    // "state", "object NAME", "text NAME", "tag TAG", "world X Y", or what the extension answers.
    std::string inspect(const std::string& request);

    // Answers requests the host does not know (JSON text), or nothing.
    using Inspector = std::function<std::optional<std::string>(const std::string& request)>;
    void setInspector(Inspector inspector) { inspector_ = std::move(inspector); }
    // Runs after every frame's tick.
    void setAfterTick(std::function<void()> f) { afterTick_ = std::move(f); }

    static BrowserHost* current();

private:
    bool makeRenderer(int width, int height);
    void present();

    AppContext& app_;
    BrowserDevice* device_ = nullptr;  // owned by the app
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::vector<uint32_t> rgba_;
    DrawList list_;
    double lastFrame_ = -1;
    bool hidden_ = false;
    bool stopped_ = false;
    int lastScene_ = -1;
    bool pressedSinceFrame_ = false;
    std::optional<Vec2> liftAfterFrame_;
    Inspector inspector_;
    std::function<void()> afterTick_;
};

}  // namespace tiltaro
