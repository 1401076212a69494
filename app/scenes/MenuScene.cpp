#include "app/scenes/MenuScene.h"

#include "app/scenes/MenuParts.h"
#include "app/scenes/MenuTutorialScreens.h"
#include "backend/EditProfile.h"
#include "backend/MenuController.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "presentation/AdsManager.h"
#include "presentation/LoadingTextAnimator.h"
#include "presentation/MenuMusic.h"

namespace tiltaro::app {

namespace {

// The music player survives scene loads; each menu load brings one and the first one stays.
void buildMusic(AppContext& app) {
    GameObject& player = app.createObject("MenuMusic");
    AudioSource& music = player.addComponent<AudioSource>();
    music.clip = "sounds/music/menu";
    music.loop = true;
    player.addComponent<presentation::MenuMusic>().music = &music;
    app.createObject("StartMusic").addComponent<presentation::StartMusic>();
}

// Under every screen: shown only while none is (a login check still on its way).
void buildWaiting(menu::MenuScene& m) {
    GameObject& waiting = kit::stretch(m.app, "Waiting", &m.canvas);
    kit::plate(m.app, {.box = {.name = "WaitingDesk", .parent = &waiting, .size = {900, 1600}},
                       .sprite = "desks/desk2"});
    Text& text =
        kit::label(m.app, {.box = {.name = "WaitingText", .parent = &waiting, .size = {600, 90}},
                           .text = "Loading.",
                           .style = kit::heading(56)});
    text.gameObject().addComponent<presentation::LoadingTextAnimator>().LoadingText = &text;
}

}  // namespace

void buildMenuScene(AppContext& app) {
    GameObject& camera = app.createObject("Main Camera", "MainCamera");
    camera.transform().localPosition = {0, 0, -10};
    camera.addComponent<Camera>().background = Color::rgb(0xB9834A);

    auto& controller = app.createObject("MenuController").addComponent<backend::MenuController>();
    app.createObject("AdsManager").addComponent<presentation::AdsManager>();
    controller.onHideBanner = [&app] {
        if (auto* ads = presentation::AdsManager::Instance(app)) ads->HideBanner();
    };
    buildMusic(app);

    GameObject& sounds = app.createObject("MenuSounds");
    AudioSource& click = sounds.addComponent<AudioSource>();
    click.clip = "sounds/click";
    controller.Click = &click;

    GameObject& canvas = kit::stretch(app, "Canvas", nullptr);
    auto& editor = app.createObject("EditProfile").addComponent<backend::EditProfile>();
    menu::MenuScene m{app, canvas, click, controller, editor, {}};
    // A logged-in player goes back to the menu; a guest has only the guest screen, which the
    // menu shows when it starts.
    m.home = [&app, &controller] {
        if (core::profile::isLoggedIn(app.prefs()))
            controller.openHome();
        else
            app.loadScene(core::scene::kMenu);
    };

    buildWaiting(m);
    menu::buildGuestScreen(m);
    menu::buildLoggedInScreen(m);
    menu::buildProfileScreen(m);
    menu::buildEditProfileScreen(m);
    menu::buildFriendGameScreen(m);
    menu::buildAccountForms(m);
    menu::buildRankings(m);
    buildMenuTutorialScreens(app, canvas, &click);
    menu::buildLines(m);
    menu::buildPrompts(m);
    menu::buildSplash(m);

    // The editor switches the same screens as the controller.
    editor.LoginForm = controller.LoginForm.get();
    editor.RegisterForm = controller.RegisterForm.get();
    editor.LoggedIn = controller.LoggedIn.get();
    editor.GuestScreen = controller.GuestScreen.get();
    editor.ProfileScreen = controller.ProfileScreen.get();
    editor.FriendGameScreen = controller.FriendGameScreen.get();
}

}  // namespace tiltaro::app
