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
#include "presentation/BackgroundPause.h"
#include "presentation/LoadingTextAnimator.h"
#include "presentation/MenuMusic.h"
#include "tutorial/MenuTutorial.h"

namespace tiltaro::app {

namespace {

// The music player survives scene loads; each menu load brings one and the first one stays.
void buildMusic(AppContext& app) {
    GameObject& player = app.createObject("MenuMusic");
    AudioSource& music = player.addComponent<AudioSource>();
    music.clip = "sounds/music/menu";
    music.loop = true;
    music.group = SoundGroup::Music;
    player.addComponent<presentation::MenuMusic>().music = &music;
    player.addComponent<presentation::BackgroundPause>();
    app.createObject("StartMusic").addComponent<presentation::StartMusic>();
}

// Under every screen: shown only while none is (a login check still on its way). After a few
// seconds it says so and offers to stop waiting.
void buildWaiting(menu::MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& waiting = kit::stretch(m.app, "Waiting", &m.canvas);
    kit::plate(m.app, {.box = {.name = "WaitingDesk", .parent = &waiting, .size = {900, 1600}},
                       .sprite = "desks/desk2"});
    Text& text =
        kit::label(m.app, {.box = {.name = "WaitingText", .parent = &waiting, .size = {600, 90}},
                           .text = "Loading.",
                           .style = kit::heading(56)});
    text.gameObject().addComponent<presentation::LoadingTextAnimator>().LoadingText = &text;
    Text& hint = kit::label(m.app, {.box = {.name = "WaitingHint",
                                            .parent = &waiting,
                                            .position = {0, 110},
                                            .size = {menu::kWide, 100}},
                                    .text = "Still waiting for Tiltaro's answer.",
                                    .style = kit::body(38, kit::kInk)});
    hint.gameObject().setActive(false);
    controller.WaitingHint = &hint.gameObject();
    controller.WaitingCancel = &menu::wideButton(
                                    m, waiting, "WaitingCancel", 800 + 200, "CANCEL",
                                    [&controller] { controller.cancelWaiting(); }, 420)
                                    .gameObject();
    controller.WaitingCancel->setActive(false);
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

    // The classroom floor around the desk, for phones taller or wider than the layout: the desk
    // stays whole in the middle and the floor fills the rest of the screen.
    kit::plate(app, {.box = {.name = "Backdrop", .size = {1350, 2400}}, .sprite = "desks/class2"});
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
    tutorial::MenuTutorial& tutorial = buildMenuTutorialScreens(app, canvas, &click);
    // The guide is drawn over the pages; the back key closes the one in front.
    controller.addOverlay("menu_tutorial", tutorial.pagesScreen(), [&tutorial] {
        if (tutorial.page() > 1)
            tutorial.Previous();
        else
            tutorial.Done();
    });
    controller.addOverlay("how_to_play", tutorial.guideScreen(),
                          [&tutorial] { tutorial.CloseTutorialScreen(); });
    menu::buildLines(m);
    menu::buildOfflineBanner(m);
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
