#include "app/kit/EndScreens.h"

#include "app/kit/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

EndScreen buildEndScreen(AppContext& app, const EndScreenDef& def) {
    EndScreen s;
    const std::string& name = def.name;
    GameObject& screen = dimmer(app, name, def.canvas);
    s.root = &screen;
    Image& panelImage = plate(app, {.box = {.name = name + "Panel",
                                            .parent = &screen,
                                            .position = {0, 40},
                                            .size = {760, 940}},
                                    .sprite = "ui/panel",
                                    .slice = 48.0f});
    GameObject* panel = &panelImage.gameObject();
    Image& ribbon = plate(app, {.box = {.name = name + "Ribbon",
                                        .parent = panel,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, 20},
                                        .size = {620, 150}},
                                .sprite = "ui/card",
                                .color = def.accent,
                                .slice = 32.0f});
    label(app, {.box = {.name = name + "Title",
                        .parent = &ribbon.gameObject(),
                        .position = {0, -4},
                        .size = {600, 140}},
                .text = def.title,
                .style = prompt(92, kPaper)});

    s.score = &label(app, {.box = {.name = name + "Score",
                                   .parent = panel,
                                   .anchor = {0.5f, 0.0f},
                                   .position = {0, 280},
                                   .size = {600, 170}},
                           .text = "0 - 0",
                           .style = heading(150)});

    GameObject& opt = box(app, {.name = name + "Optionals",
                                .parent = panel,
                                .anchor = {0.5f, 0.0f},
                                .position = {0, 520},
                                .size = {680, 260}});
    s.optionals = &opt;
    label(app, {.box = {.name = name + "RatingLabel",
                        .parent = &opt,
                        .anchor = {0.5f, 0.0f},
                        .position = {0, 20},
                        .size = {600, 50}},
                .text = "RATING",
                .style = body(40, kSlate)});
    s.ratingCounter = &label(app, {.box = {.name = name + "RatingCounter",
                                           .parent = &opt,
                                           .anchor = {0.5f, 0.0f},
                                           .position = {0, 90},
                                           .size = {600, 100}},
                                   .text = "0",
                                   .style = heading(88)});
    Image& cur = plate(app, {.box = {.name = name + "CurrentLevelBadge",
                                     .parent = &opt,
                                     .anchor = {0.0f, 0.0f},
                                     .position = {60, 200},
                                     .size = {88, 88}},
                             .sprite = "ui/circle",
                             .color = def.accent});
    s.currentLevel = &addText(cur.gameObject(), "1", {48, true, kPaper});
    Image& next = plate(app, {.box = {.name = name + "NextLevelBadge",
                                      .parent = &opt,
                                      .anchor = {1.0f, 0.0f},
                                      .position = {-60, 200},
                                      .size = {88, 88}},
                              .sprite = "ui/circle",
                              .color = kSilver});
    s.nextLevel = &addText(next.gameObject(), "2", {48, true, kPaper});
    Image& bar = plate(app, {.box = {.name = name + "LevelSlider",
                                     .parent = &opt,
                                     .anchor = {0.5f, 0.0f},
                                     .position = {0, 200},
                                     .size = {440, 40}},
                             .sprite = "ui/slider_bg",
                             .slice = 18.0f});
    GameObject& fill = stretch(app, name + "LevelFill", &bar.gameObject(), 4.0f);
    auto& fillImage = addPicture(fill, "ui/slider_fill", def.accent, 14.0f);
    auto& slider = bar.gameObject().addComponent<Slider>();
    slider.fill = &fillImage;
    s.levelSlider = &slider;

    if (def.levelUpBadge) {
        Image& up = plate(app, {.box = {.name = name + "LevelUp",
                                        .parent = panel,
                                        .anchor = {1.0f, 0.0f},
                                        .position = {-40, 250},
                                        .size = {190, 80}},
                                .sprite = "ui/button_primary",
                                .slice = 24.0f});
        addText(up.gameObject(), "LEVEL UP!", {34, true, kPaper});
        up.gameObject().setActive(false);
        s.levelUp = &up.gameObject();
    }

    button(app, {.box = {.name = name + "ContinueButton",
                         .parent = panel,
                         .anchor = {0.5f, 1.0f},
                         .position = {-165, -90},
                         .size = {300, 112}},
                 .sprite = "ui/button_primary",
                 .caption = "CONTINUE",
                 .click = def.click,
                 .onClick = def.onContinue});
    button(app, {.box = {.name = name + "MenuButton",
                         .parent = panel,
                         .anchor = {0.5f, 1.0f},
                         .position = {165, -90},
                         .size = {300, 112}},
                 .caption = "MENU",
                 .captionStyle = {0.0f, true, kInk},
                 .click = def.click,
                 .onClick = def.onMenu});
    screen.setActive(false);
    return s;
}

}  // namespace tiltaro::app::kit
