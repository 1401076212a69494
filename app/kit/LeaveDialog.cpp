/*
 * Builds the quit button and a hidden confirmation panel, and for a normal match connects them to
 * a presentation::SureQuit. buildLeaveDialog knows only the three handlers it is given, so other
 * scenes can answer the buttons in their own way. buildMatchLeaveDialog supplies handlers that
 * find SureQuit at the moment of the press, because the panel has to exist before that component
 * can be made.
 */
#include "app/kit/LeaveDialog.h"

#include "app/kit/DeskLayout.h"
#include "app/kit/UiKit.h"
#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "presentation/SureQuit.h"

namespace tiltaro::app::kit {

GameObject& buildLeaveDialog(AppContext& app, const LeaveDialogDef& def) {
    const float s = desk::kButtonSize;
    button(app, {.box = {.name = "QuitButton",
                         .parent = def.canvas,
                         .anchor = {1, 1},
                         .position = {-20 - s / 2, -14 - s / 2},
                         .size = {s, s}},
                 .sprite = "ui/quit_button",
                 .slice = 0.0f,
                 .click = def.click,
                 .onClick = def.onQuit});

    GameObject& screen = dimmer(app, "SureQuitPanel", def.canvas);
    // The raised order keeps the dialog above UI that is built after it; without it the result
    // would depend on the order in which the scene builds its parts.
    UiRect::on(screen).order = 100;
    Image& panel =
        plate(app, {.box = {.name = "SureQuitBox", .parent = &screen, .size = {680, 420}},
                    .sprite = "ui/panel",
                    .slice = 48.0f});
    GameObject* p = &panel.gameObject();
    label(app, {.box = {.name = "SureQuitTitle",
                        .parent = p,
                        .anchor = {0.5f, 0.0f},
                        .position = {0, 60},
                        .size = {600, 90}},
                .text = "Leave the match?",
                .style = heading(64)});
    label(app, {.box = {.name = "SureQuitHint",
                        .parent = p,
                        .anchor = {0.5f, 0.0f},
                        .position = {0, 150},
                        .size = {600, 60}},
                .text = "Your opponent keeps playing.",
                .style = body(36, kSlate)});
    // The two answers sit at -150 and 150 with a width of 260, so 40 stays free between them and a
    // tap can't hit both.
    button(app, {.box = {.name = "SureQuitNo",
                         .parent = p,
                         .anchor = {0.5f, 1.0f},
                         .position = {-150, -90},
                         .size = {260, 112}},
                 .sprite = "ui/button_primary",
                 .caption = "STAY",
                 .click = def.click,
                 .onClick = def.onStay});
    button(app, {.box = {.name = "SureQuitYes",
                         .parent = p,
                         .anchor = {0.5f, 1.0f},
                         .position = {150, -90},
                         .size = {260, 112}},
                 .caption = "LEAVE",
                 .captionStyle = {0.0f, true, kInk},
                 .click = def.click,
                 .onClick = def.onLeave});
    screen.setActive(false);
    return screen;
}

void buildMatchLeaveDialog(AppContext& app, GameObject* canvas, AudioSource* click) {
    using presentation::SureQuit;
    // A separate object carries SureQuit, so hiding the panel doesn't touch the component that has
    // to show it again.
    GameObject& holder = app.createObject("SureQuit");
    // Turns a SureQuit method into a click handler. The handler keeps the holder by reference and
    // the method pointer by value: on(&SureQuit::NoSorry) looks up the component when pressed and
    // calls NoSorry on it. The holder therefore has to live as long as the buttons.
    auto on = [&holder](void (SureQuit::*answer)()) {
        return [&holder, answer] {
            if (auto* quit = holder.getComponent<SureQuit>()) (quit->*answer)();
        };
    };
    GameObject& panel = buildLeaveDialog(app, {.canvas = canvas,
                                               .click = click,
                                               .onQuit = on(&SureQuit::QuitMatch),
                                               .onStay = on(&SureQuit::NoSorry),
                                               .onLeave = on(&SureQuit::YesQuit)});
    // Closes the circle: the panel's buttons already point at the holder, and SureQuit now gets
    // the panel. A press before this line would find no component and do nothing.
    holder.addComponent<SureQuit>(SureQuit::Def{.panel = &panel});
}

}  // namespace tiltaro::app::kit
