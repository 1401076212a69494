#include "app/scenes/StartScene.h"

#include "app/kit/UiKit.h"
#include "backend/WebCommunication.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"
#include "presentation/AdsManager.h"

namespace tiltaro::app {

namespace {

// Gives a guest the display name the menu would give: "Guest_" and a number 5 to 104.
std::string guestName(AppContext& app) {
    IPreferences& prefs = app.prefs();
    if (!prefs.hasKey("guestname"))
        prefs.setString("guestname", "Guest_" + std::to_string(app.random().rangeInt(5, 105)));
    return prefs.getString("guestname");
}

// Starts the random-match mode; with no matchmaking yet, every random match is a bot match.
void playRandomMatch(AppContext& app) {
    app.prefs().setString("randomHostJoin", "random");
    app.loadScene(core::scene::kBotMatch);
}

}  // namespace

void buildStartScene(AppContext& app) {
    GameObject& camera = app.createObject("Main Camera", "MainCamera");
    camera.transform().localPosition = {0, 0, -10};
    camera.addComponent<Camera>().background = Color::rgb(0x2F4F3A);

    app.createObject("WebCommunication").addComponent<backend::WebCommunication>();
    app.createObject("AdsManager").addComponent<presentation::AdsManager>();

    GameObject& canvas = kit::stretch(app, "Canvas", nullptr);
    kit::plate(app, {.box = {.name = "Splash", .parent = &canvas, .size = {900, 1600}},
                     .sprite = "ui/splash"});

    const std::string name =
        core::profile::isLoggedIn(app.prefs()) ? app.prefs().getString("username") : guestName(app);
    Image& card = kit::plate(app, {.box = {.name = "PlayerCard",
                                           .parent = &canvas,
                                           .anchor = {0.5f, 0.0f},
                                           .position = {0, 690},
                                           .size = {560, 100}},
                                   .sprite = "ui/card",
                                   .slice = 24.0f});
    kit::label(app, {.box = {.name = "PlayerName",
                             .parent = &card.gameObject(),
                             .anchor = {0.5f, 0.0f},
                             .position = {0, 53},
                             .size = {500, 70}},
                     .text = name,
                     .style = kit::heading(44),
                     .fit = true});

    GameObject& sounds = app.createObject("MenuSounds");
    auto& click = sounds.addComponent<AudioSource>();
    click.clip = "sounds/click";
    kit::button(app, {.box = {.name = "RandomMatchButton",
                              .parent = &canvas,
                              .anchor = {0.5f, 0.0f},
                              .position = {0, 1260},
                              .size = {520, 140}},
                      .sprite = "ui/button_primary",
                      .slice = 30.0f,
                      .caption = "Play",
                      .captionStyle = kit::prompt(72, kit::kPaper),
                      .click = &click,
                      .onClick = [&app] { playRandomMatch(app); }});
}

}  // namespace tiltaro::app
