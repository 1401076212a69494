// One phone at the main menu, driven the way a player drives it: taps on widgets found by their
// object names and text typed into fields, frame by frame. It talks either to a fake HTTP client
// that the test answers or to a real web service, and records analytics in a test provider.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "FingerTap.h"
#include "app/Scenes.h"
#include "app/Services.h"
#include "backend/BackendClient.h"
#include "backend/MenuController.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/analytics/TestAnalytics.h"
#include "platform/audio/AudioDevice.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::testing {

struct MenuClientOptions {
    std::string backend;  // base URL of a running web service; empty: the fake
    uint64_t seed = 7;
    // Before the menu loads: stored values, credentials, settings.
    std::function<void(AppContext&)> before;
    // The app has just started (a login check, the splash); false: back from a match.
    bool firstRun = true;
    // The menu's tutorial screens were seen on this device before, so they cover nothing.
    bool tutorialSeen = true;
};

// A logged-in profile as a login check leaves it.
inline void storedAccount(AppContext& app) {
    IPreferences& p = app.prefs();
    const std::pair<const char*, const char*> keys[] = {
        {"id", "42"},
        {"username", "ada"},
        {"country", "Chile"},
        {"rating", "150"},
        {"wins", "4"},
        {"losses", "3"},
        {"scored", "17"},
        {"received", "12"},
        {"league", "7"},
        {"league_type", "0"},
        {"league_ranking", "4"},
        {"country_ranking", "12"},
        {"global_ranking", "88"},
        {"level", "2"},
        {"winstreak", "1"},
        {"losestreak", "0"},
        {"matchtutored", "1"},
        {"askedtorate", "1"},
    };
    for (const auto& [k, v] : keys) p.setString(k, v);
    core::profile::writeKey(p, app.credentials(), "password", "Secret123");
}

inline const std::string kAdaWelcome =
    R"({"id":"42","username":"ada","password":"Secret123","country":"Chile","rating":"150","league":"7",
        "league_type":"0","winstreak":"0","losestreak":"0","matchtutored":"1","askedtorate":"1","session":"s"})";

class MenuClient {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit MenuClient(const MenuClientOptions& o = {}) : real_(!o.backend.empty()) {
        app.log().setEcho(false);
        fake = &app::installHeadlessServices(app, TILTARO_TEST_RESOURCES, o.seed);
        device = dynamic_cast<HeadlessDevice*>(&app.device());
        auto recorder = std::make_unique<TestAnalytics>();
        analytics = recorder.get();
        app.registry().install<IAnalytics>(std::move(recorder));
        if (real_) {
            core::vars(app).backend_url = o.backend;
            app.setHttp(std::make_unique<CurlHttpClient>());
            fake = nullptr;
        }
        if (o.tutorialSeen) {
            app.prefs().setString("guesttutorial", "1");
            app.prefs().setString("tutored", "1");
        }
        if (o.before) o.before(app);
        app::registerGameScenes(app);
        backend::menuSession(app).firstRun = o.firstRun;
        app.loadScene(core::scene::kMenu);
    }

    // --- time ---
    void frame() {
        app.input().beginFrame();
        app.tick(kFrame);
        // A real service answers in wall time.
        if (real_) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) frame();
    }
    bool until(const std::function<bool()>& done, float maxSeconds = 20.0f) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // Until the object is shown and no splash covers it.
    bool untilShown(const std::string& name, float maxSeconds = 20.0f) {
        return until([&] { return shown(name) && !shown("SplashScreen"); }, maxSeconds);
    }

    // --- a finger and a keyboard ---
    // Press and release on the middle of a shown object; false when it is not shown.
    bool tap(const std::string& name) { return tapShown(app, name, kFrame); }
    // A tap on a text field, what it holds rubbed out, then the text typed into it.
    bool type(const std::string& name, const std::string& text) {
        if (!tap(name) || !field(name)) return false;
        app.input().beginFrame();
        for (size_t i = 0; i < field(name)->text.size(); ++i)
            app.input().keyPressed(KeyEvent::Key::Backspace);
        app.tick(kFrame);
        app.input().beginFrame();
        app.input().textInput(text);
        app.tick(kFrame);
        return field(name) && field(name)->text == text;
    }

    // A key of the keyboard (Escape is the phone's back key), in a frame of its own.
    void key(KeyEvent::Key k) {
        app.input().beginFrame();
        app.input().keyPressed(k);
        app.tick(kFrame);
    }
    std::string front() { return menu().frontScreen(); }

    // --- what the screen shows ---
    bool shown(const std::string& name) const { return app.find(name) != nullptr; }
    std::string text(const std::string& name) const {
        GameObject* o = app.find(name);
        Text* t = o ? o->getComponentInChildren<Text>() : nullptr;
        return t ? t->text : "<not shown>";
    }
    InputField* field(const std::string& name) const {
        GameObject* o = app.find(name);
        return o ? o->getComponent<InputField>() : nullptr;
    }
    std::string sprite(const std::string& name) const {
        GameObject* o = app.find(name);
        Image* i = o ? o->getComponent<Image>() : nullptr;
        return i ? i->sprite : "<not shown>";
    }
    // Seconds the object stays shown from now on (it is shown now), up to `limit`.
    float shownFor(const std::string& name, float limit = 10.0f) {
        int frames = 0;
        while (shown(name) && frames * kFrame < limit) {
            frame();
            ++frames;
        }
        return frames * kFrame;
    }

    // --- the fake backend ---
    bool answer(const std::string& script, const std::string& body) {
        auto i = fake->findPending(script);
        if (!i) return false;
        fake->answerOk(*i, body);
        return true;
    }
    // The newest unanswered request to the script (an older one may have been given up).
    bool answerLatest(const std::string& script, const std::string& body) {
        for (size_t i = fake->requests().size(); i-- > 0;) {
            const auto& r = fake->requests()[i];
            if (r.answered || !r.url.ends_with(script)) continue;
            fake->answerOk(i, body);
            return true;
        }
        return false;
    }
    size_t requestsTo(const std::string& script) const {
        size_t n = 0;
        for (const auto& r : fake->requests())
            if (r.url.ends_with(script)) ++n;
        return n;
    }

    IPreferences& prefs() { return app.prefs(); }
    backend::MenuController& menu() { return *backend::MenuController::Instance(app); }
    backend::BackendClient& client() { return backend::BackendClient::of(app); }

    AppContext app;
    FakeHttpClient* fake = nullptr;
    HeadlessDevice* device = nullptr;
    TestAnalytics* analytics = nullptr;

private:
    bool real_;
};

}  // namespace tiltaro::testing
