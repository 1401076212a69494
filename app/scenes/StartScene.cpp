/*
 * Puts up the opening screen and turns the player's choice there into a request for the online
 * scene. The random, host and join buttons meet in playOnline, which leaves the mode and any room
 * code in the preferences before it asks for the scene change. The preferences also supply the
 * name on the card, either the logged-in player's or a guest name that is made once and kept. The
 * click sound is created ahead of the buttons, because they share a pointer to it.
 */
#include "app/scenes/StartScene.h"

#include "app/kit/UiKit.h"
#include "backend/MenuCodes.h"
#include "backend/WebCommunication.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"
#include "presentation/AdsManager.h"

namespace tiltaro::app {

namespace {

// Gives a guest the display name the menu would give: "Guest_" and a number 5 to 104.
std::string guestName(AppContext& app) {
    // The number is drawn only while no guest name is stored, so a guest who got Guest_42 is still
    // Guest_42 the next time this screen is built. Without the hasKey test the name would change
    // with each build.
    IPreferences& prefs = app.prefs();
    if (!prefs.hasKey("guestname"))
        prefs.setString("guestname", "Guest_" + std::to_string(app.random().rangeInt(5, 105)));
    return prefs.getString("guestname");
}

// Stores the mode (and the friend room's code) the online scene plays, and opens it.
void playOnline(AppContext& app, const char* mode, const std::string& code = {}) {
    // Both values are written before the scene change is asked for, so they are in place whenever
    // the online scene is built.
    app.prefs().setString("randomHostJoin", mode);
    // A random match passes no code, and then a room_name stored earlier stays as it was. The
    // mode, not the presence of a code, tells the cases apart.
    if (!code.empty()) app.prefs().setString("room_name", code);
    app.loadScene(core::scene::kOnlineMatch);
}

// Play with a friend: this screen's own room code to host with, or the friend's code to join.
void friendButtons(AppContext& app, GameObject& canvas, AudioSource& click) {
    // Drawn once per build of the screen. The label and the HOST button must use this same string,
    // or the friend would be told a code other than the one hosted.
    const std::string hostCode = backend::randomCode(app.random(), 1111.0f, 9999.0f);
    Image& card = kit::plate(app, {.box = {.name = "FriendCard",
                                           .parent = &canvas,
                                           .anchor = {0.5f, 0.0f},
                                           .position = {0, 1000},
                                           .size = {760, 210}},
                                   .sprite = "ui/card",
                                   .slice = 24.0f});
    GameObject* c = &card.gameObject();
    kit::label(app, {.box = {.name = "HostCode", .parent = c, .anchor = {0.0f, 0.0f}, .position = {200, 60}, .size = {320, 80}},
                     .text = hostCode,
                     .style = kit::heading(64, kit::kInk)});
    // hostCode is captured by value because the local string is gone by the time the player taps.
    // The two button rows are centred 60 and 160 below the card's top and are 96 high, so they
    // cover 12 to 108 and 112 to 208 of its 210.
    kit::button(app, {.box = {.name = "HostButton", .parent = c, .anchor = {1.0f, 0.0f}, .position = {-170, 60}, .size = {280, 96}},
                      .sprite = "ui/button_primary",
                      .caption = "HOST",
                      .click = &click,
                      .onClick = [&app, hostCode] { playOnline(app, "host", hostCode); }});
    Image& field = kit::plate(app, {.box = {.name = "JoinCode",
                                            .parent = c,
                                            .anchor = {0.0f, 0.0f},
                                            .position = {200, 160},
                                            .size = {320, 80}},
                                    .sprite = "ui/card",
                                    .color = kit::kPaper,
                                    .slice = 24.0f});
    // The component belongs to the JoinCode object, so the reference the JOIN handler keeps
    // remains valid after this function returns.
    auto& input = field.gameObject().addComponent<InputField>();
    input.placeholder = "code";
    input.characterLimit = 8;
    input.textComponent = &kit::addText(field.gameObject(), "", kit::heading(56, kit::kInk));
    kit::button(app, {.box = {.name = "JoinButton", .parent = c, .anchor = {1.0f, 0.0f}, .position = {-170, 160}, .size = {280, 96}},
                      .caption = "JOIN",
                      .click = &click,
                      .onClick = [&app, &input] {
                          // An empty code would slip past playOnline's test and join with whatever
                          // room_name was stored before, so the tap puts the cursor in the field
                          // instead.
                          if (input.text.empty())
                              input.focus();
                          else
                              playOnline(app, "join", input.text);
                      }});
}

}  // namespace

void buildStartScene(AppContext& app) {
    GameObject& camera = app.createObject("Main Camera", "MainCamera");
    camera.transform().localPosition = {0, 0, -10};
    camera.addComponent<Camera>().background = Color::rgb(0x2F4F3A);

    app.createObject("WebCommunication").addComponent<backend::WebCommunication>();
    app.createObject("AdsManager").addComponent<presentation::AdsManager>();

    GameObject& canvas = kit::stretch(app, "Canvas", nullptr);
    // The splash is the canvas's first child, which keeps it behind the cards and buttons added
    // after it.
    kit::plate(app, {.box = {.name = "Splash", .parent = &canvas, .size = {900, 1600}},
                     .sprite = "ui/splash"});

    // guestName runs only for a player who is not logged in, so a logged-in player causes no guest
    // name to be stored.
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
                      .onClick = [&app] { playOnline(app, "random"); }});
    friendButtons(app, canvas, click);
}

}  // namespace tiltaro::app
