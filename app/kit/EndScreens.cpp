/*
 * Builds the win and lost screens from one shared recipe: a hidden root holding a panel with
 * title, score, rating part, guest note and two buttons. buildEndScreen makes the objects and
 * collects pointers to the parts that change later, endScreenDefOf turns those pointers into the
 * definition of match::EndScreen, and buildMatchEndScreens does both for each result and attaches
 * the component to the root. The order matters, because each step dereferences or passes on
 * pointers that the step before it filled in.
 */
#include "app/kit/EndScreens.h"

#include "app/kit/DeskBuilder.h"
#include "app/kit/EndScreenLayout.h"
#include "app/kit/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

namespace {

// The rating part (the player's own progress, in the player's colour): the counter (with "LEVEL
// UP!" beside it on the win screen) over the level bar between the current and the next level.
void ratingPart(AppContext& app, const EndScreenDef& def, GameObject& panel, EndScreen& s) {
    // The screen's name prefixes every object built here, so the two screens never share an object
    // name: "WinScreenRatingCounter" and "LostScreenRatingCounter".
    const std::string& name = def.name;
    GameObject& opt = box(app, {.name = name + "Optionals",
                                .parent = &panel,
                                .anchor = {0.5f, 0.0f},
                                .position = {0, 580},
                                .size = {680, 300}});
    // The whole rating part hangs under this one object, so hiding it hides the counter, badges
    // and bar together. EndScreenLayout is given the same object to decide about the guest note.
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
                                           .position = {0, 128},
                                           .size = {240, 100}},
                                   .text = "0",
                                   .style = heading(88)});
    // Without the badge s.levelUp stays null, and endScreenDefOf passes that null on. The lost
    // screen is built this way, so code that uses levelUp has to allow for it.
    if (def.levelUpBadge) {
        Image& up = plate(app, {.box = {.name = name + "LevelUp",
                                        .parent = &opt,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {225, 128},
                                        .size = {200, 76}},
                                .sprite = "ui/button_primary",
                                .slice = 24.0f});
        label(app, {.box = {.name = name + "LevelUpText",
                            .parent = &up.gameObject(),
                            .position = {0, -3},
                            .size = {164, 60}},
                    .text = "LEVEL UP!",
                    .style = heading(34, kPaper),
                    .fit = true});
        // Starts hidden even on the win screen; whoever holds the pointer in s.levelUp decides
        // when it appears.
        up.gameObject().setActive(false);
        s.levelUp = &up.gameObject();
    }
    // The badges and the bar form one row at height 250 of a part 680 wide. The badge centres are
    // at 70 and 610, so their inner edges are at 114 and 566; the bar runs from 130 to 550,
    // leaving 16 on either side. Changing one width means moving the others.
    Image& cur = plate(app, {.box = {.name = name + "CurrentLevelBadge",
                                     .parent = &opt,
                                     .anchor = {0.0f, 0.0f},
                                     .position = {70, 250},
                                     .size = {88, 88}},
                             .sprite = "ui/circle",
                             .color = kOwn});
    // "1" here and "2" in the next badge are only starting texts; the pointers kept in s let the
    // real levels be written later.
    s.currentLevel = &addText(cur.gameObject(), "1", {48, true, kPaper});
    Image& next = plate(app, {.box = {.name = name + "NextLevelBadge",
                                      .parent = &opt,
                                      .anchor = {1.0f, 0.0f},
                                      .position = {-70, 250},
                                      .size = {88, 88}},
                              .sprite = "ui/circle",
                              .color = kSilver});
    s.nextLevel = &addText(next.gameObject(), "2", {48, true, kPaper});
    Image& bar = plate(app, {.box = {.name = name + "LevelSlider",
                                     .parent = &opt,
                                     .anchor = {0.5f, 0.0f},
                                     .position = {0, 250},
                                     .size = {420, 40}},
                             .sprite = "ui/slider_bg",
                             .slice = 18.0f});
    // The player's own progress, in the player's colour; the fill art keeps its own margin.
    GameObject& fill = stretch(app, name + "LevelFill", &bar.gameObject());
    auto& fillImage = addPicture(fill, "ui/slider_fill", Color::white(), 18.0f);
    // The slider sits on the background bar and drives the separate fill picture, so the fill has
    // to exist before it can be assigned.
    auto& slider = bar.gameObject().addComponent<Slider>();
    slider.fill = &fillImage;
    slider.stretchFill = true;  // a shorter bar, not a cropped one: the rounded ends stay
    s.levelSlider = &slider;
}

// What a guest sees in the rating part's place.
GameObject& guestNote(AppContext& app, const std::string& name, GameObject& panel) {
    // The note is 240 high around 590, so it covers 470 to 710 of the panel, inside the 430 to 730
    // that the rating part covers. It can therefore stand in for that part without touching the
    // score above or the buttons below.
    Image& note = plate(app, {.box = {.name = name + "GuestNote",
                                      .parent = &panel,
                                      .anchor = {0.5f, 0.0f},
                                      .position = {0, 590},
                                      .size = {640, 240}},
                              .sprite = "ui/card",
                              .slice = 28.0f});
    plate(app, {.box = {.name = name + "GuestBadge",
                        .parent = &note.gameObject(),
                        .anchor = {0.0f, 0.5f},
                        .position = {36, 0},
                        .size = {120, 138},
                        .pivot = {0.0f, 0.5f}},
                .sprite = "leagues/0"});
    // The text starts at 184, which is 28 past the badge's right edge (36 + 120 = 156), and ends
    // at 604, leaving the same 36 on the right as the badge has on the left.
    label(app, {.box = {.name = name + "GuestText",
                        .parent = &note.gameObject(),
                        .anchor = {0.0f, 0.5f},
                        .position = {184, 0},
                        .size = {420, 180},
                        .pivot = {0.0f, 0.5f}},
                .text = "Sign in to earn rating and climb the leagues.",
                .style = {38, false, kInk, TextAlign::Left}});
    // Hidden from the start, so that note and rating part don't lie on top of each other before
    // EndScreenLayout has chosen between them.
    note.gameObject().setActive(false);
    return note.gameObject();
}

}  // namespace

// Makes one complete screen but attaches no match::EndScreen, so a mode can put a component of its
// own on the root. Only the pointers returned in EndScreen are meant for later changes; title,
// accent and button handlers are settled here from def.
EndScreen buildEndScreen(AppContext& app, const EndScreenDef& def) {
    EndScreen s;
    const std::string& name = def.name;
    GameObject& screen = dimmer(app, name, def.canvas, 0.6f);
    s.root = &screen;
    Image& panelImage = plate(app, {.box = {.name = name + "Panel",
                                            .parent = &screen,
                                            .position = {0, 40},
                                            .size = {760, 1000}},
                                    .sprite = "ui/panel",
                                    .slice = 48.0f});
    GameObject* panel = &panelImage.gameObject();
    // The ribbon is centred 20 below the panel's top edge and is 150 high, so it rises 55 above
    // the panel.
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
                        .size = {560, 140}},
                .text = def.title,
                .style = prompt(92, kPaper),
                .fit = true});

    s.score = &label(app, {.box = {.name = name + "Score",
                                   .parent = panel,
                                   .anchor = {0.5f, 0.0f},
                                   .position = {0, 330},
                                   .size = {600, 180}},
                           .text = "0 - 0",
                           .style = heading(160)});

    // Fills s.optionals and the rating pointers through the reference to s. It has to run before
    // the layout below is set up, which would otherwise be given a null rating part.
    ratingPart(app, def, *panel, s);
    s.guestNote = &guestNote(app, name, *panel);
    // The layout gets both alternatives at once. A mode that shows something else in this place
    // can fetch the component from the root and call giveWayTo.
    screen.addComponent<EndScreenLayout>().set(s.optionals, s.guestNote);

    // The two buttons mirror each other about the panel's middle: centres at -170 and 170 and a
    // width of 310 leave a gap of 30 between them.
    button(app, {.box = {.name = name + "ContinueButton",
                         .parent = panel,
                         .anchor = {0.5f, 1.0f},
                         .position = {-170, -90},
                         .size = {310, 116}},
                 .sprite = "ui/button_primary",
                 .caption = "CONTINUE",
                 .click = def.click,
                 .onClick = def.onContinue});
    button(app, {.box = {.name = name + "MenuButton",
                         .parent = panel,
                         .anchor = {0.5f, 1.0f},
                         .position = {170, -90},
                         .size = {310, 116}},
                 .caption = "MENU",
                 .captionStyle = {0.0f, true, kInk},
                 .click = def.click,
                 .onClick = def.onMenu});
    // Hidden last, once the whole tree stands; whoever ends the match activates the root.
    screen.setActive(false);
    return s;
}

// Needs a built screen, since built.root is dereferenced for the horn. Each call adds another
// sound to the root, so call it once per screen.
match::EndScreen::Def endScreenDefOf(const EndScreen& built, bool win) {
    return {.win = win,
            .ratingCounter = built.ratingCounter,
            .currentLevel = built.currentLevel,
            .nextLevel = built.nextLevel,
            .score = built.score,
            .levelSlider = built.levelSlider,
            .levelUp = built.levelUp,
            .horn = &addSound(*built.root, win ? "sounds/win_horn" : "sounds/lose_horn")};
}

// Both screens get the same click sound and the same two handlers, so a handler can't tell from
// its call whether the match was won or lost.
MatchEndScreens buildMatchEndScreens(AppContext& app, const MatchEndScreensDef& def) {
    MatchEndScreens s;
    s.win = buildEndScreen(app, {.name = "WinScreen",
                                 .canvas = def.canvas,
                                 .title = "YOU WIN!",
                                 .accent = kOwn,
                                 .levelUpBadge = true,
                                 .click = def.click,
                                 .onContinue = def.onContinue,
                                 .onMenu = def.onMenu});
    // The definition copies pointers out of s.win, so the screen has to be fully built before this
    // line.
    s.win.root->addComponent<match::EndScreen>(endScreenDefOf(s.win, true));
    s.lost = buildEndScreen(app, {.name = "LostScreen",
                                  .canvas = def.canvas,
                                  .title = "YOU LOST",
                                  .accent = kOpponent,
                                  .click = def.click,
                                  .onContinue = def.onContinue,
                                  .onMenu = def.onMenu});
    // Kept in a variable, unlike the win screen's definition, because the level title may still be
    // added before the component is made from it.
    match::EndScreen::Def lost = endScreenDefOf(s.lost, false);
    // The title is a child of the rating part, so it disappears with that part for a guest. Anchor
    // and pivot are both the top right corner, which puts its right edge 20 inside the part.
    // Without the flag levelTitle keeps the definition's default.
    if (def.levelTitleOnLoss)
        lost.levelTitle = &label(app, {.box = {.name = "LostScreenLevelTitle",
                                               .parent = s.lost.optionals,
                                               .anchor = {1, 0},
                                               .position = {-20, 20},
                                               .size = {220, 50},
                                               .pivot = {1, 0}},
                                       .style = heading(40, kOwn)});
    s.lost.root->addComponent<match::EndScreen>(lost);
    return s;
}

}  // namespace tiltaro::app::kit
