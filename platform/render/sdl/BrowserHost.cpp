/*
 * Runs the game one browser frame at a time and carries page events into it. Each callback refits
 * the canvas, rebuilds the renderer if the size changed, ticks the app, draws its list into a
 * memory surface and hands the converted pixels to the page. Events arrive between frames through
 * the exported C functions, which find the host in g_host and feed the app. open must succeed
 * before start, since runFrame uses the device and the surface without checking them.
 */
#include "platform/render/sdl/BrowserHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <SDL.h>
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "platform/device/BrowserDevice.h"
#include "platform/input/TextInputService.h"
#include "platform/net/Network.h"
#include "platform/render/Camera.h"
#include "platform/render/sdl/BrowserPage.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

namespace {

// Set by the newest host; the exported functions have no other way to reach it and pass nothing on
// while it is null.
BrowserHost* g_host = nullptr;

void frameCallback(void* host) { static_cast<BrowserHost*>(host)->runFrame(emscripten_get_now()); }

// The numbers are an agreement with the page's script, so a change here needs one there too. An
// unlisted number gives nothing, and key drops it.
std::optional<KeyEvent::Key> keyFromPage(int key) {
    switch (key) {
        case 1: return KeyEvent::Key::Backspace;
        case 2: return KeyEvent::Key::Enter;
        case 3: return KeyEvent::Key::Escape;
        case 4: return KeyEvent::Key::Tab;
        case 5: return KeyEvent::Key::Left;
        case 6: return KeyEvent::Key::Right;
        default: return std::nullopt;
    }
}

nlohmann::json at(Vec2 p) { return {{"x", p.x}, {"y", p.y}}; }

const Text* textOn(const GameObject& object) {
    if (auto* t = object.getComponent<Text>()) return t;
    return object.getComponentInChildren<Text>();
}

}  // namespace

BrowserHost::BrowserHost(AppContext& app) : app_(app) { g_host = this; }

// The order matters: SdlRenderer's textures belong to the SDL renderer, which in turn draws into
// the surface, so each goes before what it rests on. g_host is cleared only if it still points
// here, so a newer host keeps its place.
BrowserHost::~BrowserHost() {
    if (g_host == this) g_host = nullptr;
    app_.service<TextInputService>().setHandler(nullptr);
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

BrowserHost* BrowserHost::current() { return g_host; }

// Also serves a change of size: everything is torn down and made again, so images and texts cached
// as textures are loaded anew. Needs device_ to be set.
bool BrowserHost::makeRenderer(int width, int height) {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    // Nulled so that a failed surface below falls into the error branch instead of leaving a
    // destroyed renderer's pointer behind.
    sdlRenderer_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
        app_.log().error(std::string("page: cannot make the renderer: ") + SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, app_.resourceDir, app_.log(),
                                              SdlRenderOptions{.outputPersists = true});
    rgba_.assign(static_cast<size_t>(width) * height, 0);
    device_->setScreenSize(width, height);
    return true;
}

bool BrowserHost::open() {
    if (renderer_) return true;
    // The device goes in before makeRenderer, which reports the screen size to it.
    auto device = std::make_unique<BrowserDevice>(app_.log());
    device_ = device.get();
    app_.setDevice(std::move(device));
    int w = 0, h = 0;
    page::fitCanvas(kMaxPixels, w, h);
    if (!makeRenderer(w, h)) return false;
    app_.service<TextInputService>().setHandler([](bool active) { page::setTextEntry(active); });
    app_.input().beginFrame();
    return true;
}

// A rate of 0 follows the browser's own frame timing, and the last 0 makes the call return. The
// browser keeps a bare pointer, so the host must live as long as the loop.
void BrowserHost::start() { emscripten_set_main_loop_arg(frameCallback, this, 0, 0); }

void BrowserHost::present() {
    // The renderer draws ARGB words; the canvas takes R, G, B, A bytes, always opaque.
    const auto* src = static_cast<const uint32_t*>(surface_->pixels);
    // One index serves both buffers, as rows of 32-bit pixels have no padding.
    const size_t n = rgba_.size();
    uint32_t* dst = rgba_.data();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = src[i];
        // 0xFF102030 (red 10, green 20, blue 30) becomes 0xFF302010, which little-endian memory
        // holds as the bytes 10 20 30 FF.
        dst[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
    page::present(reinterpret_cast<const uint8_t*>(dst), surface_->w, surface_->h);
}

void BrowserHost::runFrame(double nowMillis) {
    if (stopped_) return;
    if (device_->quitRequested()) {
        stopped_ = true;
        emscripten_cancel_main_loop();
        return;
    }
    const double began = emscripten_get_now();
    // The first frame and the first after a return have no earlier time to measure from and count
    // as a sixtieth of a second.
    const float dt =
        lastFrame_ < 0 ? 1.0f / 60.0f : static_cast<float>((nowMillis - lastFrame_) / 1000.0);
    lastFrame_ = nowMillis;
    int w = 0, h = 0;
    page::fitCanvas(kMaxPixels, w, h);
    // Done before the tick, so the game updates and draws for the same size.
    if ((w != surface_->w || h != surface_->h) && !makeRenderer(w, h)) {
        stopped_ = true;
        emscripten_cancel_main_loop();
        return;
    }
    app_.tick(dt);
    if (afterTick_) afterTick_();
    app_.buildDrawList(list_);
    renderer_->render(list_);
    present();
    // Comes after the tick has read the input; events arriving from here on belong to the next
    // frame.
    app_.input().beginFrame();
    pressedSinceFrame_ = false;
    // The held lift goes in after beginFrame, so it is still there for the next tick.
    if (liftAfterFrame_) {
        app_.input().pointerUp(*liftAfterFrame_);
        liftAfterFrame_.reset();
    }
    const int scene = app_.activeSceneIndex();
    page::frameDone(emscripten_get_now() - began, scene, scene != lastScene_);
    lastScene_ = scene;
}

void BrowserHost::pointer(int kind, float x, float y) {
    const Vec2 p{x, y};
    if (kind == 0) {
        app_.input().pointerDown(p);
        pressedSinceFrame_ = true;
    } else if (kind == 1) {
        // Moves are dropped while a lift waits, or the pointer would travel on after the finger
        // has left.
        if (!liftAfterFrame_) app_.input().pointerMove(p);
    } else if (pressedSinceFrame_) {
        // A tap quicker than a frame: the game sees the press in one frame, the lift in the next.
        liftAfterFrame_ = p;
    } else {
        app_.input().pointerUp(p);
    }
}

void BrowserHost::text(const char* utf8) {
    if (utf8 && *utf8) app_.input().textInput(utf8);
}

void BrowserHost::key(int key) {
    if (auto k = keyFromPage(key)) app_.input().keyPressed(*k);
}

void BrowserHost::back() { app_.input().keyPressed(KeyEvent::Key::Escape); }

void BrowserHost::pageVisible(bool visible) {
    if (visible == !hidden_) return;
    hidden_ = !visible;
    if (hidden_) {
        app_.notifyFocus(false);
        app_.notifyPause(true);
        // No frame runs while the page is hidden: what the game sent on leaving goes out now.
        if (app_.hasNetwork()) app_.network().sendOutgoingCommands();
    } else {
        // The time away is not one long frame.
        lastFrame_ = -1;
        app_.notifyPause(false);
        app_.notifyFocus(true);
    }
}

// The first word picks the request and the rest of the line, spaces included, is the name: "object
// Start Button" looks for "Start Button".
std::string BrowserHost::inspect(const std::string& request) {
    std::istringstream in(request);
    std::string what;
    in >> what;
    std::string name;
    std::getline(in >> std::ws, name);
    nlohmann::json out;
    if (what == "state") {
        out = {{"scene", app_.activeSceneIndex()},
               {"frames", app_.time().frameCount},
               {"time", app_.time().time},
               {"width", surface_ ? surface_->w : 0},
               {"height", surface_ ? surface_->h : 0}};
    } else if (what == "object" || what == "text") {
        GameObject* o = app_.find(name);
        out["found"] = o != nullptr;
        if (o && what == "text") {
            const Text* t = textOn(*o);
            out["text"] = t ? t->text : "";
        } else if (o) {
            // UI objects are placed by their rectangle, others by the main camera; with no camera
            // the answer has "found" but no "center".
            if (o->getComponent<UiRect>()) {
                const Rect r = UiRect::on(*o).rect();
                out["center"] = at(UiInput::toWindow(app_, r.center()));
            } else if (Camera* camera = app_.mainCamera()) {
                const Vec3 p = o->transform().position();
                out["center"] = at(camera->worldToScreenPoint({p.x, p.y}));
            }
        }
    } else if (what == "tag") {
        GameObject* o = app_.findWithTag(name);
        out["found"] = o != nullptr;
        if (o) {
            const Vec3 p = o->transform().position();
            out["world"] = at({p.x, p.y});
            if (Camera* camera = app_.mainCamera())
                out["center"] = at(camera->worldToScreenPoint({p.x, p.y}));
        }
    } else if (what == "world") {
        float x = 0, y = 0;
        std::istringstream(name) >> x >> y;
        if (Camera* camera = app_.mainCamera())
            out["center"] = at(camera->worldToScreenPoint({x, y}));
    } else if (auto answer = inspector_ ? inspector_(request) : std::nullopt) {
        // Reached when the inspector, given the whole request, knows the answer; its text is
        // passed on as it is.
        return *answer;
    } else {
        out["error"] = "unknown request";
    }
    return out.dump();
}

}  // namespace tiltaro

// Entry points of the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void tiltaro_page_pointer(int kind, float x, float y) {
    if (auto* h = tiltaro::BrowserHost::current()) h->pointer(kind, x, y);
}

EMSCRIPTEN_KEEPALIVE void tiltaro_page_text(const char* utf8) {
    if (auto* h = tiltaro::BrowserHost::current()) h->text(utf8);
}

EMSCRIPTEN_KEEPALIVE void tiltaro_page_key(int key) {
    if (auto* h = tiltaro::BrowserHost::current()) h->key(key);
}

EMSCRIPTEN_KEEPALIVE void tiltaro_page_visible(int visible) {
    if (auto* h = tiltaro::BrowserHost::current()) h->pageVisible(visible != 0);
}

EMSCRIPTEN_KEEPALIVE void tiltaro_page_back() {
    if (auto* h = tiltaro::BrowserHost::current()) h->back();
}

// The answer is malloc'd; the page frees it.
EMSCRIPTEN_KEEPALIVE char* tiltaro_page_inspect(const char* request) {
    auto* h = tiltaro::BrowserHost::current();
    const std::string answer = h ? h->inspect(request ? request : "") : "{}";
    char* out = static_cast<char*>(std::malloc(answer.size() + 1));
    if (out) std::memcpy(out, answer.c_str(), answer.size() + 1);
    return out;
}
}
