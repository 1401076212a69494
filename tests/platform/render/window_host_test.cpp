/*
 * Checks how SDL events turn into input state, component callbacks and quit requests. The fixture
 * builds a host over an application context and feeds it hand-made events through mouse, finger
 * and window, then reads the results from the input object, from a probe component or from the
 * host. Each beginFrame starts a new input frame, so pressed, released and delta values refer to
 * the events since the last call. One further test opens a host on SDL's dummy video driver and
 * runs a frame, and the last one uses the text input service alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "platform/device/Device.h"
#include "platform/input/TextInputService.h"
#include "platform/render/sdl/WindowHost.h"

namespace tiltaro {
namespace {

// Events are fed straight to the host; no window is opened.
class LifeCycleProbe : public Component {
public:
    // Every call is appended, so tests can compare both the order and the number of notifications.
    std::vector<bool> pauses, focuses;
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
    void onApplicationFocus(bool focused) override { focuses.push_back(focused); }
};

class WindowHostTest : public ::testing::Test {
protected:
    // Flushing the pending objects puts the probe in place before a test sends its first event.
    WindowHostTest() : host(app, WindowOptions{}) {
        probe = &app.createObject("probe").addComponent<LifeCycleProbe>();
        app.flushPending();
    }

    // SDL_Event is a union, so only the member that belongs to the type may be filled. The default
    // device id 0 stands for a real mouse, while SDL_TOUCH_MOUSEID marks the mouse events SDL
    // derives from touches.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        host.handleEvent(e);
    }

    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        host.handleEvent(e);
    }

    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        host.handleEvent(e);
    }

    // The host is built from app, so app must be declared first. It is then also destroyed after
    // the host.
    AppContext app;
    WindowHost host;
    LifeCycleProbe* probe = nullptr;
};

TEST_F(WindowHostTest, MouseIsThePointer) {
    app.input().beginFrame();
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    EXPECT_TRUE(app.input().pointerPressedThisFrame());
    EXPECT_EQ(app.input().pointerPosition(), (Vec2{100, 200}));
    app.input().beginFrame();
    mouse(SDL_MOUSEMOTION, 110, 230);
    EXPECT_TRUE(app.input().pointerHeld());
    // The delta is the move within this frame: 110 - 100 and 230 - 200.
    EXPECT_EQ(app.input().pointerDelta(), (Vec2{10, 30}));
    app.input().beginFrame();
    mouse(SDL_MOUSEBUTTONUP, 120, 240);
    EXPECT_TRUE(app.input().pointerReleasedThisFrame());
    EXPECT_FALSE(app.input().pointerHeld());
}

TEST_F(WindowHostTest, FirstFingerIsThePointerAndTouchMouseCopiesAreIgnored) {
    app.input().beginFrame();
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    // Sent at (1, 1), far from the finger, so the position check below would fail if this copy
    // were accepted.
    mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(app.input().pointerPressedThisFrame());
    EXPECT_EQ(app.input().pointerPosition(), (Vec2{225, 200}));  // of the 450 x 800 window

    app.input().beginFrame();
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger
    finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    mouse(SDL_MOUSEMOTION, 3, 3, SDL_TOUCH_MOUSEID);
    EXPECT_FALSE(app.input().pointerPressedThisFrame());
    EXPECT_EQ(app.input().pointerPosition(), (Vec2{225, 200}));

    // Lifting the second finger must not release the pointer, which still belongs to finger 7.
    finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    EXPECT_TRUE(app.input().pointerHeld());
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    EXPECT_TRUE(app.input().pointerReleasedThisFrame());
    // The lifting event moves the pointer too: 0.5 * 800 = 400, although no motion event was sent.
    EXPECT_EQ(app.input().pointerPosition(), (Vec2{225, 400}));
}

TEST_F(WindowHostTest, TextAndKeysReachInput) {
    app.input().beginFrame();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "ñé", sizeof text.text.text);
    host.handleEvent(text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    host.handleEvent(key);
    key.key.keysym.sym = SDLK_a;  // letters come as text
    host.handleEvent(key);
    key.key.keysym.sym = SDLK_KP_ENTER;
    host.handleEvent(key);
    EXPECT_EQ(app.input().textThisFrame(), "ñé");
    // Three keys went down but the letter is left out. The keypad's enter key arrives as the
    // ordinary Enter.
    ASSERT_EQ(app.input().keysThisFrame().size(), 2u);
    EXPECT_EQ(app.input().keysThisFrame()[0].key, KeyEvent::Key::Backspace);
    EXPECT_EQ(app.input().keysThisFrame()[1].key, KeyEvent::Key::Enter);
}

TEST_F(WindowHostTest, FocusAndMinimisingReachComponentsOnce) {
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    // The repeated event must not cause a second pause, so the probe sees one true and one false.
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(probe->focuses, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
}

TEST_F(WindowHostTest, ClosingTheWindowQuits) {
    EXPECT_FALSE(host.quitRequested());
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(host.quitRequested());
}

TEST(WindowHostOpenTest, RunsFramesOnTheDummyVideoDriver) {
    // Must be set before open, because SDL chooses its driver when video starts. The dummy driver
    // needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    AppContext app;
    WindowHost host(app);
    ASSERT_TRUE(host.open());
    ASSERT_TRUE(app.hasDevice());
    EXPECT_EQ(app.device().platform(), PlatformKind::Desktop);
    EXPECT_EQ(app.device().screenWidth(), 450);
    EXPECT_EQ(app.device().screenHeight(), 800);

    EXPECT_FALSE(SDL_IsTextInputActive());
    app.service<TextInputService>().setTextInputActive(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    app.service<TextInputService>().setTextInputActive(false);
    EXPECT_FALSE(SDL_IsTextInputActive());

    host.runFrame(1.0f / 60.0f);
    EXPECT_EQ(app.time().frameCount, 1u);
    ASSERT_NE(host.renderer(), nullptr);
    EXPECT_EQ(host.renderer()->width(), 450);
    // A quit asked for through the device reaches the host just as closing the window does.
    app.device().quit();
    EXPECT_TRUE(host.quitRequested());
    EXPECT_EQ(host.run(), 0);  // returns at once once quit was asked
}

TEST(TextInputServiceTest, HandlerFollowsTheRequests) {
    TextInputService service;
    service.setTextInputActive(true);
    std::vector<bool> seen;
    // The request above was made without a handler. The handler still hears true only once before
    // false, so the early request causes no extra call.
    service.setHandler([&](bool on) { seen.push_back(on); });
    service.setTextInputActive(true);
    service.setTextInputActive(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace tiltaro
