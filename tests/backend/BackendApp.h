// One game client for the backend tests: an app context with in-memory stores, a headless device,
// a given HTTP client and the menu controller wired to the few widgets its replies act on
// (the maintenance prompt, the error and status lines, the league label and the three ranking
// lists), plus what the login callbacks reported.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/BackendClient.h"
#include "backend/MenuController.h"
#include "core/Vars.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/http/HttpClient.h"
#include "platform/storage/MemoryCredentialStore.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::testing {

struct LoginAnswer {
    int status = -1;
    std::string text;
    backend::WebOutcome outcome = backend::WebOutcome::Ok;
};

// A list row as the menu's template has it: rank, name, rating, image, and the country-less part.
inline GameObject& listRow(GameObject& parent) {
    AppContext& app = parent.app();
    GameObject& row = app.createObject("listUserItem", "Untagged", &parent);
    UiRect::on(row).size = {800, 90};
    for (const char* part : {"Rank", "Name", "Rating"})
        app.createObject(part, "Untagged", &row).addComponent<Text>();
    app.createObject("Image", "Untagged", &row).addComponent<Image>();
    app.createObject("Extra", "Untagged", &row);
    return row;
}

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
        // Replies that restart the menu load scene 0: a new controller with its few widgets.
        app.registerScene(0, "Menu", [this](AppContext&) { buildMenu(); });
        buildMenu();
        app.flushPending();
    }

    // The controller and the widgets its replies act on.
    void buildMenu() {
        menuObject = &app.createObject("MenuController");
        menu = &menuObject->addComponent<backend::MenuController>();
        maintenancePrompt = &app.createObject("MaintenancePrompt");
        maintenancePrompt->setActive(false);
        errorLine = &line("ErrorText");
        statusLine = &line("ForgotStatus");
        leagueInfo = &app.createObject("LeagueInfo").addComponent<Text>();
        leagueRows = &list("LeagueListScroll");
        countryRows = &list("CountryListScroll");
        globalRows = &list("GlobalListScroll");
        menu->MaintenancePrompt = maintenancePrompt;
        menu->ErrorText = &errorLine->gameObject();
        menu->ForgotStatus = &statusLine->gameObject();
        menu->LeagueInfo = leagueInfo;
        menu->LeagueListScroll = leagueRows;
        menu->CountryListScroll = countryRows;
        menu->GlobalListScroll = globalRows;
        menu->LoginMessage = loginMessage = &app.createObject("LoginMessage").addComponent<Text>();
        menu->RegisterMessage = registerMessage =
            &app.createObject("RegisterMessage").addComponent<Text>();
        menu->ResetMessage = resetMessage = &app.createObject("ResetMessage").addComponent<Text>();
        for (int i = 0; i < 3; ++i) {
            GameObject& state = app.createObject("ListState" + std::to_string(i));
            listState[i] = &app.createObject("Text", "Untagged", &state).addComponent<Text>();
            menu->ListState[i] = &state;
            menu->ListStateText[i] = listState[i];
        }
    }

    // Records a login or registration reply as the old callback told it: 1 and the whole body,
    // or 0 and the message to show.
    backend::MenuController::Done loginCallback() {
        return [this](const backend::WebReply& r) {
            logins.push_back({r.ok() ? 1 : 0, r.ok() ? r.body : r.message, r.outcome});
        };
    }

    backend::BackendClient& client() { return backend::BackendClient::of(app); }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) app.tick(1 / 60.f);
    }

    // Ticks until `done` holds or the frame budget runs out; small sleeps let real sockets move.
    // Frames run until `done` or the wait limit; the limit is wall time because the replies come
    // from real sockets, which a loaded machine can slow far beyond any frame count.
    bool tickUntil(const std::function<bool()>& done,
                   std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            app.tick(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    bool tickUntilIdle() {
        return tickUntil([this] { return http_->inFlight() == 0; });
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

    // The line's text while it is shown; nothing while it is hidden.
    static std::optional<std::string> shown(const Text* line) {
        if (!line->gameObject().activeSelf()) return std::nullopt;
        return line->text;
    }

    // The name column of a list, top to bottom.
    static std::vector<std::string> names(const ScrollList* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->rowCount(); ++i)
            if (GameObject* row = list->row(i))
                out.push_back(row->children()[1]->getComponent<Text>()->text);
        return out;
    }
    static int rowsIn(const ScrollList* list) { return static_cast<int>(names(list).size()); }

    AppContext app;
    MemoryPreferences* prefs = nullptr;
    MemoryCredentialStore* credentials = nullptr;
    GameObject* menuObject = nullptr;
    backend::MenuController* menu = nullptr;

    GameObject* maintenancePrompt = nullptr;
    Text* errorLine = nullptr;
    Text* statusLine = nullptr;
    Text* leagueInfo = nullptr;
    // The forms' messages.
    Text *loginMessage = nullptr, *registerMessage = nullptr, *resetMessage = nullptr;
    // What each list's panel says (league, country, global).
    Text* listState[3] = {};
    ScrollList* leagueRows = nullptr;
    ScrollList* countryRows = nullptr;
    ScrollList* globalRows = nullptr;

    std::vector<LoginAnswer> logins;

private:
    Text& line(const char* name) {
        GameObject& o = app.createObject(name);
        o.setActive(false);
        return o.addComponent<Text>();
    }
    ScrollList& list(const char* name) {
        ScrollList& l = app.createObject(name).addComponent<ScrollList>();
        l.rowTemplate = listRow;
        return l;
    }

    IHttpClient* http_ = nullptr;
};

}  // namespace tiltaro::testing
