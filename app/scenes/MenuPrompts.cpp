// Everything that comes over the menu's screens: the splash, the error and status lines, the
// maintenance and friend-play prompts, the update windows, the rating invitation, the logout
// confirmation, the connection warning and the sound toggle.
#include "app/kit/ConnectionWarning.h"
#include "app/scenes/MenuParts.h"
#include "backend/EditProfile.h"
#include "backend/MenuController.h"
#include "backend/RateOurApp.h"
#include "backend/VersionCheck.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "presentation/LoadingTextAnimator.h"
#include "presentation/SplashLoader.h"
#include "presentation/SureLogout.h"
#include "presentation/VolumeButtons.h"

namespace tiltaro::app::menu {

using namespace kit;

namespace {

// A one-line strip that the controller shows for a while.
// Left of the sound toggle in the bottom corner.
GameObject& line(MenuScene& m, const std::string& name, float y, Color color) {
    const float width = kWide - kIconSize - 20;
    Image& strip = plate(m.app, {.box = {.name = name,
                                         .parent = &m.canvas,
                                         .anchor = {0.0f, 0.0f},
                                         .position = {kSide + width / 2, y},
                                         .size = {width, 110}},
                                 .sprite = "ui/card",
                                 .color = color,
                                 .slice = 24.0f,
                                 .catchesTaps = false});
    UiRect::on(strip.gameObject()).order = 60;
    label(
        m.app,
        {.box = {.name = name + "Label", .parent = &strip.gameObject(), .size = {width - 50, 100}},
         .style = body(32, kPaper)});
    strip.gameObject().setActive(false);
    return strip.gameObject();
}

Button& iconButton(MenuScene& m, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 at,
                   const std::string& sprite, std::function<void()> onClick) {
    return button(m.app, {.box = {.name = name,
                                  .parent = &parent,
                                  .anchor = anchor,
                                  .position = at,
                                  .size = {kIconSize, kIconSize}},
                          .sprite = sprite,
                          .slice = 0.0f,
                          .click = &m.click,
                          .onClick = std::move(onClick)});
}

}  // namespace

void buildLines(MenuScene& m) {
    m.controller.ForgotStatus = &line(m, "ForgotStatus", 1370, kOwn);
    m.controller.ErrorText = &line(m, "ErrorText", 1495, Color::rgb(0xD9534F));
}

void buildPrompts(MenuScene& m) {
    AppContext& app = m.app;
    backend::MenuController& controller = m.controller;

    // The sound toggle sits over every screen, bottom right.
    GameObject& toggle = box(app, {.name = "VolumeToggle",
                                   .parent = &m.canvas,
                                   .anchor = {1, 1},
                                   .position = {-kSide - kIconSize / 2, -kSide - kIconSize / 2},
                                   .size = {kIconSize, kIconSize}});
    UiRect::on(toggle).order = 50;
    auto& up = iconButton(m, toggle, "VolumeUp", {0.5f, 0.5f}, {}, "ui/volume_on", {})
                   .gameObject()
                   .addComponent<presentation::VolumeUp>();
    auto& down = iconButton(m, toggle, "VolumeDown", {0.5f, 0.5f}, {}, "ui/volume_off", {})
                     .gameObject()
                     .addComponent<presentation::VolumeDown>();
    up.VolumeDownButton = &down.gameObject();
    down.VolumeUpButton = &up.gameObject();
    up.gameObject().getComponent<Button>()->onClick = [&up] { up.Tap(); };
    down.gameObject().getComponent<Button>()->onClick = [&down] { down.Tap(); };

    // Logging out asks first; the button is on the logged-in menu, bottom left.
    auto& sure = app.createObject("SureLogout").addComponent<presentation::SureLogout>();
    if (GameObject* menu = controller.LoggedIn.get())
        iconButton(m, *menu, "LogoutButton", {0, 1},
                   {kSide + kIconSize / 2, -kSide - kIconSize / 2}, "ui/quit_button",
                   [&sure] { sure.TriggerLogout(); });
    sure.LogoutPanel =
        dialog(m, {.name = "LogoutPanel",
                   .title = "Log out?",
                   .text = "You can log in again any time with your name and password.",
                   .yes = "STAY",
                   .onYes = [&sure] { sure.NoSorry(); },
                   .no = "LOG OUT",
                   .onNo = [&sure] { sure.YesLogout(); }})
            .root;

    controller.MaintenancePrompt =
        dialog(m,
               {.name = "MaintenancePrompt",
                .title = "Back soon!",
                .text = "Tiltaro is being tuned up right now. Please come back in a little while.",
                .yes = "TRY AGAIN",
                .onYes = [&app] { app.loadScene(core::scene::kMenu); }})
            .root;
    controller.PlayFriendDisabledPrompt =
        dialog(m, {.name = "PlayFriendDisabledPrompt",
                   .title = "Friend matches are resting",
                   .text = "Friend matches are closed for now. A random match is waiting!",
                   .yes = "OK",
                   .onYes = [&controller] { controller.closeFriendMatchClosedPrompt(); }})
            .root;

    auto& versions = app.createObject("VersionCheck").addComponent<backend::VersionCheck>();
    versions.VersionWindow = dialog(m, {.name = "VersionWindow",
                                        .title = "Update available",
                                        .text = "A new version of Tiltaro is in the store.",
                                        .yes = "UPDATE",
                                        .onYes = [&versions] { versions.GoToApp(); },
                                        .no = "LATER",
                                        .onNo = [&versions] { versions.CloseVersionWindow(); }})
                                 .root;
    versions.ForceVersionWindow =
        dialog(m, {.name = "ForceVersionWindow",
                   .title = "Update needed",
                   .text =
                       "This version of Tiltaro is too old to play. Please update it in the store.",
                   .yes = "UPDATE",
                   .onYes = [&versions] { versions.GoToApp(); },
                   .no = "QUIT",
                   .onNo = [&versions] { versions.QuitApp(); }})
            .root;

    auto& rate = app.createObject("RateOurApp").addComponent<backend::RateOurApp>();
    rate.EnjoyScreen = dialog(m, {.name = "EnjoyScreen",
                                  .title = "Enjoying Tiltaro?",
                                  .text = "Two wins in a row - nice flicking! Are you having fun?",
                                  .yes = "YES!",
                                  .onYes = [&rate] { rate.ActivateRateScreen(); },
                                  .no = "NOT REALLY",
                                  .onNo = [&rate] { rate.HideEverything(); }})
                           .root;
    rate.RateScreen = dialog(m, {.name = "RateScreen",
                                 .title = "Rate Tiltaro",
                                 .text = "A few stars in the store help us a lot. Thank you!",
                                 .yes = "RATE",
                                 .onYes = [&rate] { rate.SendToRate(); },
                                 .no = "LATER",
                                 .onNo = [&rate] { rate.HideEverything(); }})
                          .root;

    buildConnectionCheck(app);
}

void buildSplash(MenuScene& m) {
    AppContext& app = m.app;
    GameObject& splash = stretch(app, "SplashScreen", &m.canvas);
    UiRect::on(splash).order = 200;
    plate(app, {.box = {.name = "SplashArt", .parent = &splash, .size = {900, 1600}},
                .sprite = "ui/splash"});
    GameObject& bar = box(app, {.name = "SplashBar",
                                .parent = &splash,
                                .anchor = {0.5f, 0.0f},
                                .position = {0, 1318},
                                .size = {560, 40}});
    addPicture(bar, "ui/slider_bg", Color::white(), 18.0f);
    GameObject& fill = stretch(app, "SplashBarFill", &bar, 5.0f);
    Image& fillImage = addPicture(fill, "ui/slider_fill", kOwn, 14.0f);
    Slider& slider = bar.addComponent<Slider>();
    slider.fill = &fillImage;
    slider.stretchFill = true;
    splash.addComponent<presentation::SplashLoader>().Loader = &slider;
    Text& loading = label(app, {.box = {.name = "SplashLoading",
                                        .parent = &splash,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, 1262},
                                        .size = {220, 60}},
                                .text = "Loading.",
                                .style = {40, true, kInk, TextAlign::Left}});
    loading.gameObject().addComponent<presentation::LoadingTextAnimator>().LoadingText = &loading;
    splash.setActive(false);
    m.controller.SplashScreen = &splash;
}

}  // namespace tiltaro::app::menu
