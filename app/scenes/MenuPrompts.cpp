// Everything that comes over the menu's screens: the splash, the error and status lines, the
// maintenance and friend-play prompts, the update windows, the rating invitation, the logout
// confirmation, the connection warning and the sound toggle.
#include <memory>

#include "app/kit/ConnectionWarning.h"
#include "app/scenes/MenuParts.h"
#include "backend/EditProfile.h"
#include "backend/MenuController.h"
#include "backend/RateOurApp.h"
#include "backend/VersionCheck.h"
#include "core/SceneIndex.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "presentation/LoadingTextAnimator.h"
#include "presentation/SoundLevels.h"
#include "presentation/SplashLoader.h"
#include "presentation/SureLogout.h"
#include "presentation/VolumeButtons.h"

namespace tiltaro::app::menu {

using namespace kit;

namespace {

// A one-line strip that the controller shows for a while.
// Left of the sound toggle in the bottom corner.
GameObject& line(MenuScene& m, const std::string& name, float y, Color color) {
    // 820 - 104 - 20 = 696 px, so the strip ends at x 736, 20 px before the sound button.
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
    // Above the sound corner (50) and below the splash (200), which share the canvas as parent.
    // Taps pass through the strip, so it does not block the screen under it.
    UiRect::on(strip.gameObject()).order = 60;
    // The label starts without text. The caller gets the strip and not this label, so whoever sets
    // the message has to reach it through the strip.
    label(
        m.app,
        {.box = {.name = name + "Label", .parent = &strip.gameObject(), .size = {width - 50, 100}},
         .style = body(32, kPaper)});
    strip.gameObject().setActive(false);
    return strip.gameObject();
}

// A square button that shows its sprite whole, with no slicing, and plays the menu's click. `at`
// is the offset of the button's centre from the anchor, so a corner button needs the margin plus
// half of `kIconSize`.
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

// Across the ad strip while the service cannot be reached (no ad comes then either): why, and
// RETRY. Over the connection warning, which says less.
// The sound button over every screen, bottom right, opens the sound panel: the sound on or off,
// and the music and effects levels.
void buildSoundPanel(MenuScene& m) {
    // Builds the sound dialog and the corner button that opens it. `SoundSettings` is the hub: it
    // opens and closes the panel, takes the steps of both levels and holds the bars, values and
    // on/off buttons that show the state.
    AppContext& app = m.app;
    // The component gets an object of its own outside the dialog, so hiding the panel does not
    // switch it off, and `Open` can still be called.
    auto& settings = app.createObject("SoundSettings").addComponent<presentation::SoundSettings>();
    Dialog d = dialog(m, {.name = "SoundPanel",
                          .title = "Sound",
                          .yes = "DONE",
                          .onYes = [&settings] { settings.Close(); },
                          .height = 860.0f});
    settings.Panel = d.root;
    // `root` is the dimmer, and the contents belong on the panel, its first child. This relies on
    // the order in which `dialog` adds children. The local name also hides the kit function, which
    // is why the calls below are written `kit::box`.
    GameObject& box = *d.root->children().front();
    // Builds one row of the panel: name and value at `y`, and 80 px lower the minus button, the
    // bar and the plus button. It captures by reference, which is fine because it is only called
    // inside this function.
    auto level = [&](const std::string& name, float y, SoundGroup group) {
        label(app, {.box = {.name = name + "Label",
                            .parent = &box,
                            .anchor = {0.0f, 0.0f},
                            .position = {50 + 100, y},
                            .size = {200, 60}},
                    .text = group == SoundGroup::Music ? "MUSIC" : "EFFECTS",
                    .style = {38, true, kInk, TextAlign::Left}});
        auto stepper = [&](const char* suffix, float x, const char* caption, int by) {
            // This callback outlives the function, so `group` and `by` are copied into it.
            // Capturing them by reference would leave it with dead parameters; `settings` refers
            // to a component that stays.
            button(app, {.box = {.name = name + suffix,
                                 .parent = &box,
                                 .anchor = {0.0f, 0.0f},
                                 .position = {x, y + 80},
                                 .size = {96, 96}},
                         .caption = caption,
                         .captionStyle = heading(48, kInk),
                         .click = &m.click,
                         .onClick = [&settings, group, by] { settings.Step(group, by); }});
        };
        // The buttons stand 50 px in from each side: minus covers 50 to 146 and plus 674 to 770.
        stepper("Down", 50 + 48, "-", -1);
        stepper("Up", kWide - 50 - 48, "+", 1);
        // 820 - 100 - 192 - 60 = 468 px, centred on 410, so the bar runs from 176 to 644 with 30
        // px free to either button.
        GameObject& track = kit::box(app, {.name = name + "Bar",
                                           .parent = &box,
                                           .anchor = {0.0f, 0.0f},
                                           .position = {kWide / 2, y + 80},
                                           .size = {kWide - 2 * 50 - 2 * 96 - 60, 36}});
        addPicture(track, "ui/slider_bg", Color::white(), 18.0f);
        GameObject& fill = stretch(app, name + "Fill", &track, 4.0f);
        Slider& bar = track.addComponent<Slider>();
        bar.fill = &addPicture(fill, "ui/slider_fill", kOwn, 14.0f);
        bar.stretchFill = true;
        Text& value = label(app, {.box = {.name = name + "Value",
                                          .parent = &box,
                                          .anchor = {1.0f, 0.0f},
                                          .position = {-50 - 100, y},
                                          .size = {200, 60}},
                                  .style = {36, false, kSlate, TextAlign::Right}});
        (group == SoundGroup::Music ? settings.MusicBar : settings.EffectsBar) = &bar;
        (group == SoundGroup::Music ? settings.MusicValue : settings.EffectsValue) = &value;
    };
    // The rows are 170 px apart: the buttons of the first end at 298 and the caption of the second
    // starts at 310.
    level("Music", 170, SoundGroup::Music);
    level("Effects", 340, SoundGroup::Effects);

    // Sound on or off: one of the two is shown; muting pauses every sound.
    GameObject& toggle = kit::box(app, {.name = "VolumeToggle",
                                        .parent = &box,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, 560},
                                        .size = {kWide - 100, kButtonHeight}});
    // Both buttons get the same place in the toggle, so they cover each other and only one may be
    // active at a time. They are made without an action because the components they call do not
    // exist yet.
    auto side = [&](const char* name, const char* caption) -> Button& {
        return button(app, {.box = {.name = name, .parent = &toggle, .size = {kWide - 100, 110}},
                            .caption = caption,
                            .captionStyle = heading(42, kInk),
                            .click = &m.click});
    };
    auto& up = side("VolumeUp", "SOUND IS ON").gameObject().addComponent<presentation::VolumeUp>();
    auto& down =
        side("VolumeDown", "SOUND IS OFF").gameObject().addComponent<presentation::VolumeDown>();
    // Each side knows the other's object, so that a tap on one can hide it and bring up its
    // counterpart.
    up.VolumeDownButton = &down.gameObject();
    down.VolumeUpButton = &up.gameObject();
    // Set only now, since the lambda needs the component that sits on the button's own object.
    // `getComponent` finds a button here because `side` has just created it.
    up.gameObject().getComponent<Button>()->onClick = [&up] { up.Tap(); };
    down.gameObject().getComponent<Button>()->onClick = [&down] { down.Tap(); };
    settings.VolumeUpButton = &up.gameObject();
    settings.VolumeDownButton = &down.gameObject();

    // The corner button shows whether sound is on.
    GameObject& corner =
        kit::box(app, {.name = "SoundCorner",
                       .parent = &m.canvas,
                       .anchor = {1, 1},
                       .position = {-kSide - kIconSize / 2, -kSide - kIconSize / 2},
                       .size = {kIconSize, kIconSize}});
    // Below the message strips (60) and the splash (200), so both are drawn over the button.
    UiRect::on(corner).order = 50;
    Button& open = iconButton(m, corner, "SoundButton", {0.5f, 0.5f}, {}, "ui/volume_on",
                              [&settings] { settings.Open(); });
    // The icon goes by the panel's `VolumeUp` object, so the corner and the panel share one source
    // for whether sound is on.
    open.gameObject().addComponent<presentation::SoundIcon>().OnWhileUp = &up.gameObject();
}

void buildOfflineBanner(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    // No parent: the layer stands outside the menu's canvas, so that its order can be set against
    // the house ad's and not only among the menu's screens.
    GameObject& layer = stretch(m.app, "OfflineLayer", nullptr);
    UiRect::on(layer).order = HouseAdOverlay::kDrawOrder + 2;
    // With the pivot on the top edge and no offset, the strip hangs from the top of the screen and
    // covers exactly the 150 px of the banner.
    Image& strip = plate(m.app, {.box = {.name = "OfflineBanner",
                                         .parent = &layer,
                                         .anchor = {0.5f, 0.0f},
                                         .size = {900, kBannerHeight},
                                         .pivot = {0.5f, 0.0f}},
                                 .sprite = "ui/white",
                                 .color = kSlate});
    GameObject& s = strip.gameObject();
    // The text runs from 40 to 620 and RETRY from 660 to 860 on the 900 px reference. The label is
    // empty until the controller writes the reason into it.
    controller.OfflineBannerText = &label(m.app, {.box = {.name = "OfflineBannerText",
                                                          .parent = &s,
                                                          .anchor = {0.0f, 0.5f},
                                                          .position = {kSide + 290, 0},
                                                          .size = {580, 130}},
                                                  .style = body(32, kPaper)});
    controller.OfflineRetry =
        &button(m.app, {.box = {.name = "OfflineRetry",
                                .parent = &s,
                                .anchor = {1.0f, 0.5f},
                                .position = {-kSide - 100, 0},
                                .size = {200, 100}},
                        .sprite = "ui/button_primary",
                        .caption = "RETRY",
                        .captionStyle = heading(40, kPaper),
                        .onClick = [&controller] { controller.retryConnection(); }})
             .gameObject();
    // Only the strip is hidden. The layer around it stays active, so the controller can show the
    // banner by activating this one object.
    s.setActive(false);
    controller.OfflineBanner = &s;
}

void buildLines(MenuScene& m) {
    // Each strip is 110 px high, so these two cover 1315 to 1425 and 1440 to 1550 and can be up
    // together without touching.
    m.controller.ForgotStatus = &line(m, "ForgotStatus", 1370, kOwn);
    m.controller.ErrorText = &line(m, "ErrorText", 1495, Color::rgb(0xD9534F));
}

// Call this after the guest and logged-in screens are built and stored in the controller: the
// logout button and the back key of the home screens are attached to them here, and a screen set
// later would get neither.
void buildPrompts(MenuScene& m) {
    AppContext& app = m.app;
    backend::MenuController& controller = m.controller;

    buildSoundPanel(m);

    // Logging out asks first; the button is on the logged-in menu, bottom left.
    auto& sure = app.createObject("SureLogout").addComponent<presentation::SureLogout>();
    // Without a logged-in menu there is no logout button, but the dialog is still built. As a
    // child of that menu, the button comes and goes with it.
    if (GameObject* menu = controller.LoggedIn.get())
        iconButton(m, *menu, "LogoutButton", {0, 1},
                   {kSide + kIconSize / 2, -kSide - kIconSize / 2}, "ui/quit_button",
                   [&sure] { sure.TriggerLogout(); });
    // The first, teal button is the harmless one, so the actions look swapped: yes stays and no
    // logs out. `onBack` must be given, because the back key would otherwise take the second
    // button's action and log the player out.
    sure.LogoutPanel =
        dialog(m, {.name = "LogoutPanel",
                   .title = "Log out?",
                   .text = "You can log in again any time with your name and password.",
                   .yes = "STAY",
                   .onYes = [&sure] { sure.NoSorry(); },
                   .no = "LOG OUT",
                   .onNo = [&sure] { sure.YesLogout(); },
                   .onBack = [&sure] { sure.NoSorry(); }})
            .root;

    // TRY AGAIN loads the menu scene again instead of closing the prompt. As the only button, it
    // is also what the back key does.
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
    // The optional update: the back key acts as LATER and closes the window.
    versions.VersionWindow = dialog(m, {.name = "VersionWindow",
                                        .title = "Update available",
                                        .text = "A new version of Tiltaro is in the store.",
                                        .yes = "UPDATE",
                                        .onYes = [&versions] { versions.GoToApp(); },
                                        .no = "LATER",
                                        .onNo = [&versions] { versions.CloseVersionWindow(); }})
                                 .root;
    // There is no way past this window. Its second button quits, and with no `onBack` set the back
    // key quits as well.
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
    // First of two steps: YES! leads on to `RateScreen`, while the second button or the back key
    // ends the invitation. The text speaks of two wins in a row, so it has to change if
    // `RateOurApp` opens it on another occasion.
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

    // The back key on a home screen asks before the app closes, as a phone's home screens do.
    auto leave = std::make_shared<GameObject*>(nullptr);
    // The buttons need the dialog's root before `dialog` has returned it. They share this pointer
    // cell instead, which is filled by the assignment below, before anyone can tap, and lives as
    // long as the callbacks do. `stay` serves the back key too, whose default would be QUIT.
    auto stay = [leave] { setActive(*leave, false); };
    *leave = dialog(m, {.name = "LeaveDialog",
                        .title = "Leave Tiltaro?",
                        .text = "Your account and your stats stay on this phone.",
                        .yes = "STAY",
                        .onYes = stay,
                        .no = "QUIT",
                        .onNo =
                            [&app] {
                                // Where no device is attached there is nothing to quit, and the
                                // tap has no effect.
                                if (app.hasDevice()) app.device().quit();
                            },
                        .onBack = stay})
                 .root;
    // Both home screens open the same dialog. Once it is up, the back key runs its `onBack`, so a
    // second press closes it again and never leaves the app.
    for (GameObject* home : {controller.GuestScreen.get(), controller.LoggedIn.get()})
        controller.setBackAction(home, [leave] { setActive(*leave, true); });

    buildConnectionCheck(app);
}

void buildSplash(MenuScene& m) {
    AppContext& app = m.app;
    GameObject& splash = stretch(app, "SplashScreen", &m.canvas);
    // The highest order among the canvas's children set here, so the splash covers the message
    // strips (60) and the sound button (50).
    UiRect::on(splash).order = 200;
    plate(app, {.box = {.name = "SplashArt", .parent = &splash, .size = {900, 1600}},
                .sprite = "ui/splash"});
    // Covers 1298 to 1338, just under the loading text, which ends at 1292.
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
    // The loader sits on the splash itself and moves the bar through this pointer, so the slider
    // has to exist first.
    splash.addComponent<presentation::SplashLoader>().Loader = &slider;
    // Left-aligned so that the word keeps its place when the animator changes the text; centred,
    // it would shift with each change of length.
    Text& loading = label(app, {.box = {.name = "SplashLoading",
                                        .parent = &splash,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, 1262},
                                        .size = {220, 60}},
                                .text = "Loading.",
                                .style = {40, true, kInk, TextAlign::Left}});
    loading.gameObject().addComponent<presentation::LoadingTextAnimator>().LoadingText = &loading;
    // Hidden only after everything is built; the controller gets the root and decides when to show
    // it.
    splash.setActive(false);
    m.controller.SplashScreen = &splash;
}

}  // namespace tiltaro::app::menu
