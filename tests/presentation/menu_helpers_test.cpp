// The menu's small helpers: the logout confirmation, the splash bar, the loading line and the
// resolution and name keeper.
#include <gtest/gtest.h>

#include "backend/MenuController.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/MemoryCredentialStore.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"
#include "presentation/GameManager.h"
#include "presentation/LoadingTextAnimator.h"
#include "presentation/SplashLoader.h"
#include "presentation/SureLogout.h"

namespace tiltaro::presentation {
namespace {

// Everything sits in memory behind a headless device, so each test that makes its own Helpers
// starts with no stored preferences or credentials from another.
struct Helpers {
    Helpers() {
        app.log().setEcho(false);
        app.setPreferences(std::make_unique<MemoryPreferences>());
        app.setCredentials(std::make_unique<MemoryCredentialStore>());
        auto d = std::make_unique<HeadlessDevice>(450, 800);
        device = d.get();
        // The app owns the device from here on; the raw pointer taken above is only a view for
        // checking the screen size and must not outlive the app.
        app.setDevice(std::move(d));
    }
    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) app.tick(dt);
    }
    AppContext app;
    HeadlessDevice* device = nullptr;
};

TEST(SureLogoutTest, YesLogsOutThroughTheMenuAndNoKeepsTheAccount) {
    Helpers h;
    int menuLoads = 0;
    h.app.registerScene(0, "Menu", [&](AppContext&) { ++menuLoads; });
    h.app.prefs().setString("username", "ann");
    h.app.prefs().setString("rating", "120");
    h.app.prefs().setString("matchtutored", "1");
    h.app.createObject("WebCommunication").addComponent<backend::MenuController>();
    GameObject& panel = h.app.createObject("LogoutPanel");
    // SureLogout gets the panel but no pointer to the MenuController created above, which only has
    // to exist in the same app for the logout to work.
    SureLogout& sure = h.app.createObject("SureLogout").addComponent<SureLogout>();
    sure.LogoutPanel = &panel;
    h.frames(1);
    EXPECT_FALSE(panel.activeSelf());
    sure.TriggerLogout();
    EXPECT_TRUE(panel.activeSelf());
    sure.NoSorry();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(h.app.prefs().getString("username"), "ann");
    sure.TriggerLogout();
    sure.YesLogout();
    // The frame after the answer lets the menu load finish. The count of one also shows that
    // neither the trigger nor NoSorry reloaded the menu.
    h.frames(1);
    EXPECT_FALSE(h.app.prefs().hasKey("username"));
    EXPECT_FALSE(h.app.prefs().hasKey("rating"));
    // Logging out removes the account's own keys, not the whole store: the tutorial mark set above
    // has to survive.
    EXPECT_EQ(h.app.prefs().getString("matchtutored"), "1");
    EXPECT_EQ(menuLoads, 1);
}

// The three steps cover a smooth frame rate and two coarse ones that do not divide one second
// evenly. Sixty frames give about 1 s, 18 s and 4.2 s, so the bar has time to get near its end.
// With 0.3 s steps the clock reads 0.3, 0.6, 0.9, then 1.2, which is past the end; the bar may
// stop at 0.9 but must not go over 1.
TEST(SplashLoaderTest, FillsOverTheSplashTimeAndNeverPassesOne) {
    for (float dt : {1 / 60.f, 0.3f, 0.07f}) {
        SCOPED_TRACE(dt);
        Helpers h;
        GameObject& bar = h.app.createObject("Loader");
        Slider& slider = bar.addComponent<Slider>();
        SplashLoader& loader = h.app.createObject("SplashLoader").addComponent<SplashLoader>();
        loader.Loader = &slider;
        // Flushing instead of ticking gets the objects ready without spending a timed frame, so
        // the loop below counts from the start.
        h.app.flushPending();
        EXPECT_EQ(SplashLoader::Instance(h.app), &loader);
        EXPECT_FLOAT_EQ(loader.SplashTime, 1.0f);
        // Below the bar's range, so the first comparison passes and later ones check that the bar
        // does not move back.
        float last = -1.0f;
        for (int i = 0; i < 60; ++i) {
            h.frames(1, dt);
            EXPECT_GE(slider.value(), last);
            EXPECT_LE(slider.value(), 1.0f);
            last = slider.value();
        }
        // The last position reached before the clock passed the splash time.
        EXPECT_GT(last, 1.0f - dt - 1e-4f);
        EXPECT_FLOAT_EQ(loader.SliderPosition, last);
    }
}

TEST(LoadingTextAnimatorTest, CyclesOneTwoThreeDotsEveryFifthOfASecond) {
    Helpers h;
    GameObject& line = h.app.createObject("LoadingText");
    Text& text = line.addComponent<Text>();
    LoadingTextAnimator& dots = line.addComponent<LoadingTextAnimator>();
    dots.LoadingText = &text;
    h.app.flushPending();
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        h.frames(1, 0.05f);
        // Only changes are kept: at 0.05 s a frame, one text lasts about four frames but gives a
        // single entry.
        if (seen.empty() || seen.back() != text.text) seen.push_back(text.text);
    }
    EXPECT_EQ(seen[0], "");
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ((std::vector<std::string>(seen.begin() + 1, seen.begin() + 5)),
              (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading."}));
    // Shown again, it starts over with one dot.
    line.setActive(false);
    line.setActive(true);
    // Four frames of 0.05 s make 0.2 s, just one period after the line is shown again.
    h.frames(4, 0.05f);
    EXPECT_EQ(text.text, "Loading.");
}

TEST(GameManagerTest, FixesThePortraitResolutionAndKeepsTheName) {
    Helpers h;
    h.app.prefs().setString("PlayerName", "Ada");
    GameObject& o = h.app.createObject("GameManager");
    InputField& field = h.app.createObject("NameInput").addComponent<InputField>();
    GameManager& manager = o.addComponent<GameManager>();
    manager.NameInput = &field;
    h.frames(1);
    // The headless device started at 450 by 800, so these values can only come from the manager;
    // the 9:16 shape stays the same.
    EXPECT_EQ(h.device->screenWidth(), 900);
    EXPECT_EQ(h.device->screenHeight(), 1600);
    EXPECT_EQ(field.text, "Ada");
    field.setText("Grace");
    manager.ChangeName();
    EXPECT_EQ(h.app.prefs().getString("PlayerName"), "Grace");
}

}  // namespace
}  // namespace tiltaro::presentation
