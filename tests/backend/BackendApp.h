// One game client for the backend tests: an app context with in-memory stores, a headless device,
// a given HTTP client and the WebCommunication object, plus what its hooks and callbacks reported.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/WebCommunication.h"
#include "core/Vars.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/http/HttpClient.h"
#include "platform/storage/MemoryCredentialStore.h"
#include "platform/storage/MemoryPreferences.h"

namespace tiltaro::testing {

struct LoginAnswer {
    int status = -1;
    std::string text;
};

struct TimedLine {
    std::string text;
    float seconds = 0.0f;
};

class BackendApp {
public:
    // baseUrl empty keeps the built-in default.
    explicit BackendApp(std::unique_ptr<IHttpClient> http, std::string baseUrl = {}) {
        http_ = http.get();
        app.setHttp(std::move(http));
        auto prefs = std::make_unique<MemoryPreferences>();
        this->prefs = prefs.get();
        app.setPreferences(std::move(prefs));
        auto creds = std::make_unique<MemoryCredentialStore>();
        credentials = creds.get();
        app.setCredentials(std::move(creds));
        app.setDevice(std::make_unique<HeadlessDevice>());
        app.log().setEcho(false);
        if (!baseUrl.empty()) core::vars(app).backend_url = std::move(baseUrl);

        menuObject = &app.createObject("WebCommunication");
        web = &menuObject->addComponent<backend::WebCommunication>();
        app.flushPending();
        web->onMaintenancePrompt = [this](bool shown) { maintenancePrompts.push_back(shown); };
        web->onStatusLine = [this](const std::string& t, float s) { statusLines.push_back({t, s}); };
        web->onErrorLine = [this](const std::string& t, float s) { errorLines.push_back({t, s}); };
        web->onPasswordReset = [this](const std::string& name) { resets.push_back(name); };
        web->onLeagueList = [this](const backend::TopList& l) { lists.push_back({"league", l}); };
        web->onCountryList = [this](const backend::TopList& l) { lists.push_back({"country", l}); };
        web->onGlobalList = [this](const backend::TopList& l) { lists.push_back({"global", l}); };
        web->onListError = [this](const std::string& e) { listErrors.push_back(e); };
        web->onLeagueChanged = [this] { ++leagueChanges; };
    }

    backend::WebCommunication::LoginCallback loginCallback() {
        return [this](int status, const std::string& text) { logins.push_back({status, text}); };
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) app.tick(1 / 60.f);
    }

    // Ticks until `done` holds or the frame budget runs out; small sleeps let real sockets move.
    bool tickUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            app.tick(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    bool tickUntilIdle(int maxFrames = 2000) {
        return tickUntil([this] { return http_->inFlight() == 0; }, maxFrames);
    }

    size_t logCount(const std::string& fragment) {
        size_t n = 0;
        for (const auto& l : app.log().lines())
            if (l.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
    size_t errorCount() {
        size_t n = 0;
        for (const auto& l : app.log().lines())
            if (l.level == LogLevel::Error) ++n;
        return n;
    }

    AppContext app;
    MemoryPreferences* prefs = nullptr;
    MemoryCredentialStore* credentials = nullptr;
    GameObject* menuObject = nullptr;
    backend::WebCommunication* web = nullptr;

    std::vector<LoginAnswer> logins;
    std::vector<bool> maintenancePrompts;
    std::vector<TimedLine> statusLines;
    std::vector<TimedLine> errorLines;
    std::vector<std::string> resets;
    std::vector<std::pair<std::string, backend::TopList>> lists;
    std::vector<std::string> listErrors;
    int leagueChanges = 0;

private:
    IHttpClient* http_ = nullptr;
};

}  // namespace tiltaro::testing
