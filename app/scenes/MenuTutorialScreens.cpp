/*
 * Builds two overlays for the main menu, a three-page tour that darkens the menu in bands and a
 * "how to play" guide with pictures, and returns the component that runs them. The holder object
 * is created first, then both builders record their screens, covers, texts and buttons in one Def,
 * and only then is MenuTutorial added to the holder from that Def. Buttons therefore can't refer
 * to the component directly; they look it up on the holder when pressed. Both screens start
 * hidden, and the caller can use the returned reference to open, page or close them.
 */
#include "app/scenes/MenuTutorialScreens.h"

#include <string>

#include "app/kit/UiKit.h"
#include "backend/TutorialReports.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "tutorial/MenuTutorial.h"

namespace tiltaro::app {

namespace {

using namespace kit;
using tutorial::MenuTutorial;

// Shared by the four covers, so that bands lying next to each other look like one dark surface.
constexpr float kCoverAlpha = 0.8f;
// Over every screen, button and prompt of the menu but under its splash (200): a screen of the
// tutorial has the menu to itself until it is closed.
constexpr int kUserTutorialOrder = 100;
// One above the pages, so when both are open the guide is in front and has to be closed before the
// pages can be used.
constexpr int kGuideOrder = 101;

// One cover: a dark band across the screen that keeps presses from what it hides.
GameObject& cover(AppContext& app, GameObject& screen, const std::string& name, float top,
                  float bottom) {
    // With the pivot on the top edge, `top` is the position itself and the height is the
    // difference. Covers that share a border value meet without a gap and without a doubly dark
    // overlap. The width of 900 is that of the whole layout.
    Image& band = plate(app, {.box = {.name = name,
                                      .parent = &screen,
                                      .anchor = {0.5f, 0.0f},
                                      .position = {0, top},
                                      .size = {900, bottom - top},
                                      .pivot = {0.5f, 0.0f}},
                              .sprite = "ui/white",
                              .color = kInk.withAlpha(kCoverAlpha)});
    return band.gameObject();
}

// A page's text: a title with the page's number, and what the open band holds.
GameObject& pageText(AppContext& app, GameObject& panel, const std::string& name, int page,
                     const std::string& title, const std::string& text) {
    // Title, page number and body hang on this box, so a page's text can be switched by one
    // object. Its pivot is the top edge, which puts it from 26 to 226 in the panel.
    GameObject& group = box(app, {.name = name,
                                  .parent = &panel,
                                  .anchor = {0.5f, 0.0f},
                                  .position = {0, 26},
                                  .size = {740, 200},
                                  .pivot = {0.5f, 0.0f}});
    // 600 for the title and 120 for the page number leave 20 of the 740 between them; a longer
    // title is fitted into its box instead of reaching the number.
    label(app, {.box = {.name = name + "Title",
                        .parent = &group,
                        .anchor = {0, 0},
                        .size = {600, 64},
                        .pivot = {0, 0}},
                .text = title,
                .style = {48, true, kOwn, TextAlign::Left},
                .fit = true});
    // The total is written out, so it has to change together with the number of pages built in
    // buildUserTutorial.
    label(app, {.box = {.name = name + "Page",
                        .parent = &group,
                        .anchor = {1, 0},
                        .position = {0, 8},
                        .size = {120, 44},
                        .pivot = {1, 0}},
                .text = std::to_string(page) + " / 3",
                .style = {30, false, kSlate, TextAlign::Right}});
    // Starts 8 below the title, which is 64 high, and ends at 192 of the group's 200.
    label(app, {.box = {.name = name + "Body",
                        .parent = &group,
                        .anchor = {0, 0},
                        .position = {0, 72},
                        .size = {740, 120},
                        .pivot = {0, 0}},
                .text = text,
                .style = {34, false, kInk, TextAlign::Left}});
    return group;
}

// A button in the bottom row of the tour panel. `x` is the offset of its centre from the middle,
// and `primary` picks both the sprite and a caption colour that is readable on it.
Button& pageButton(AppContext& app, GameObject& panel, const std::string& name, float x,
                   const std::string& caption, bool primary, AudioSource* click,
                   std::function<void()> onClick) {
    // The centre is 72 above the panel's bottom and the height 104, so the button occupies the
    // strip from 20 to 124 above the edge.
    return button(app, {.box = {.name = name,
                                .parent = &panel,
                                .anchor = {0.5f, 1.0f},
                                .position = {x, -72},
                                .size = {300, 104}},
                        .sprite = primary ? "ui/button_primary" : "ui/button",
                        .slice = 30.0f,
                        .caption = caption,
                        .captionStyle = heading(44, primary ? kPaper : kInk),
                        .click = click,
                        .onClick = std::move(onClick)});
}

// The screens' buttons reach the component on `holder`, added once the screens stand.
template <class F>
std::function<void()> on(GameObject& holder, F f) {
    // The lookup has to wait for the press because the component doesn't exist while the buttons
    // are built. A press finds nothing and does nothing if the component isn't there. `f` is
    // copied into the callback, but the holder is only referenced and must live as long as the
    // button.
    return [&holder, f] {
        if (auto* s = holder.getComponent<MenuTutorial>()) f(*s);
    };
}

// Builds the tour's screen and records its parts in `s`. The bands must not decrease from 0 over
// cardEnd, playEnd and buttonsEnd to 1600, since each cover's height is the difference of two
// neighbours.
void buildUserTutorial(AppContext& app, GameObject& canvas, AudioSource* click,
                       const MenuBands& bands, GameObject& holder, MenuTutorial::Def& s) {
    GameObject& screen = stretch(app, "UserTutorialScreen", &canvas);
    UiRect::on(screen).order = kUserTutorialOrder;
    s.pages = &screen;
    // From top to bottom the covers are bg1, bg4, bg3, bg2, not in the order of their numbers.
    // Together they close the whole height, and each has its own pointer so that a single band can
    // be opened while the others stay dark.
    s.bg1 = &cover(app, screen, "bg1", 0, bands.cardEnd);
    s.bg4 = &cover(app, screen, "bg4", bands.cardEnd, bands.playEnd);
    s.bg3 = &cover(app, screen, "bg3", bands.playEnd, bands.buttonsEnd);
    s.bg2 = &cover(app, screen, "bg2", bands.buttonsEnd, 1600);

    // Sits inside the lowest band: 16 above the screen's bottom and 12 below buttonsEnd, together
    // the 28 subtracted. A buttonsEnd of 1200 gives a height of 372, from 1212 to 1584. The text
    // group needs the upper 226 and the buttons the lower 124, so below a height of 350, that is
    // with buttonsEnd over 1222, they would overlap.
    Image& panelImage = plate(app, {.box = {.name = "UserTutorialPanel",
                                            .parent = &screen,
                                            .anchor = {0.5f, 1.0f},
                                            .position = {0, -16},
                                            .size = {840, 1600 - bands.buttonsEnd - 28},
                                            .pivot = {0.5f, 1.0f}},
                                    .sprite = "ui/panel",
                                    .slice = 40.0f});
    GameObject& panel = panelImage.gameObject();
    s.pageTexts[0] = &pageText(
        app, panel, "Text1", 1, "PLAY",
        "Meet an opponent from your league. Wins raise your rating, losses cost a little of it.");
    s.pageTexts[1] =
        &pageText(app, panel, "Text2", 2, "FRIENDS, RANKINGS, PROFILE",
                  "Play a friend with a four-digit room code, see where you stand and dress "
                  "up your profile.");
    // The body is empty because this page mixes fixed words with a league name in another style.
    // Its own labels below go into the same group, so they appear and vanish with the page.
    s.pageTexts[2] = &pageText(app, panel, "Text3", 3, "YOUR LEAGUE", "");
    GameObject& league = *s.pageTexts[2];
    label(app, {.box = {.name = "Text3Start",
                        .parent = &league,
                        .anchor = {0, 0},
                        .position = {0, 80},
                        .size = {250, 50},
                        .pivot = {0, 0}},
                .text = "You start in",
                .style = {34, false, kInk, TextAlign::Left}});
    // Kept in the Def so that the component can put in the player's league; the text here is only
    // a start value. The box begins at 200, inside the 250 of the words before it, so a longer
    // lead-in would run into the name.
    s.league = &label(app, {.box = {.name = "LeagueText",
                                    .parent = &league,
                                    .anchor = {0, 0},
                                    .position = {200, 74},
                                    .size = {540, 60},
                                    .pivot = {0, 0}},
                            .text = "Wooden League #",
                            .style = {44, true, kInk, TextAlign::Left},
                            .fit = true});
    label(app, {.box = {.name = "Text3More",
                        .parent = &league,
                        .anchor = {0, 0},
                        .position = {0, 142},
                        .size = {740, 50},
                        .pivot = {0, 0}},
                .text = "Win streaks take you up a tier.",
                .style = {34, false, kInk, TextAlign::Left}});

    // BACK and NEXT are centred at -200 and 200 and are 300 wide, which leaves 100 between them.
    s.previous = &pageButton(app, panel, "PreviousButton", -200, "BACK", false, click,
                             on(holder, [](MenuTutorial& t) { t.Previous(); }))
                      .gameObject();
    s.next = &pageButton(app, panel, "NextButton", 200, "NEXT", true, click,
                         on(holder, [](MenuTutorial& t) { t.Next(); }))
                  .gameObject();
    // Takes the same place as NEXT, so the two have to take turns: only one of them can be shown
    // at a time.
    s.done = &pageButton(app, panel, "DoneButton", 200, "DONE", true, click,
                         on(holder, [](MenuTutorial& t) { t.Done(); }))
                  .gameObject();
    // Hidden only after everything is built; showing the screen again is up to the component.
    screen.setActive(false);
}

// One line of the guide: a picture and what it shows.
void guideRow(AppContext& app, GameObject& panel, int row, const std::string& text,
              std::initializer_list<std::pair<const char*, Vec2>> pictures) {
    const std::string name = "GuideRow" + std::to_string(row);
    // Rows count from 1. Their centres lie at 250, 500 and 750 and they are 220 high, so 30 stays
    // free between them and the three together run from 140 to 860 in the panel.
    GameObject& line = box(app, {.name = name,
                                 .parent = &panel,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0, 250.0f + 250.0f * static_cast<float>(row - 1)},
                                 .size = {720, 220}});
    // The centre is half the width from the left, so the well begins flush with the row. It ends
    // at 190, which leaves 30 before the text at 220.
    Image& well = plate(app, {.box = {.name = name + "Picture",
                                      .parent = &line,
                                      .anchor = {0, 0.5f},
                                      .position = {95, 0},
                                      .size = {190, 190}},
                              .sprite = "ui/card",
                              .color = Color::rgb(0xF1E4C8),
                              .slice = 24.0f,
                              .catchesTaps = false});
    int i = 0;
    // Distance between the centres of neighbouring pictures; a single picture needs none and stays
    // in the middle.
    const float spread = pictures.size() > 1 ? 56.0f : 0.0f;
    for (const auto& [sprite, size] : pictures) {
        // Spreads the pictures evenly around the centre of the well: two go to -28 and 28, three
        // to -56, 0 and 56. Three of 64 then overlap by 8 and span 176, which still fits the
        // well's 190. More or wider pictures would stick out.
        const float x =
            (static_cast<float>(i) - (static_cast<float>(pictures.size()) - 1.0f) * 0.5f) * spread;
        plate(app, {.box = {.name = name + "Art" + std::to_string(i),
                            .parent = &well.gameObject(),
                            .position = {x, 0},
                            .size = size},
                    .sprite = sprite,
                    .catchesTaps = false});
        ++i;
    }
    label(app, {.box = {.name = name + "Text",
                        .parent = &line,
                        .anchor = {0, 0.5f},
                        .position = {220, 0},
                        .size = {500, 210},
                        .pivot = {0, 0.5f}},
                .text = text,
                .style = {33, false, kInk, TextAlign::Left}});
}

// Builds the guide as a screen of its own, with a dimmer in place of the covers because it has no
// part of the menu to point at.
void buildGuide(AppContext& app, GameObject& canvas, AudioSource* click, GameObject& holder,
                MenuTutorial::Def& s) {
    GameObject& screen = dimmer(app, "GuestTutorialScreen", &canvas, 0.82f);
    UiRect::on(screen).order = kGuideOrder;
    s.guide = &screen;
    Image& panelImage = plate(app, {.box = {.name = "GuestTutorialPanel",
                                            .parent = &screen,
                                            .position = {0, 20},
                                            .size = {800, 1120}},
                                    .sprite = "ui/panel",
                                    .slice = 48.0f});
    GameObject& panel = panelImage.gameObject();
    // Centred 20 below the panel's top edge with a height of 140, so 50 of it rises above the
    // panel. It ends at 90, clear of the first row at 140.
    Image& ribbon = plate(app, {.box = {.name = "GuestTutorialRibbon",
                                        .parent = &panel,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, 20},
                                        .size = {620, 140}},
                                .sprite = "ui/card",
                                .color = kOwn,
                                .slice = 32.0f});
    label(app, {.box = {.name = "GuestTutorialTitle",
                        .parent = &ribbon.gameObject(),
                        .position = {0, -4},
                        .size = {600, 130}},
                .text = "HOW TO PLAY",
                .style = prompt(80, kPaper)});
    guideRow(app, panel, 1,
             "Press on the coin, drag where it should fly and let go. A longer drag flicks harder.",
             {{"coin", {92, 92}}, {"tutorial/guidefinger", {80, 112}}});
    guideRow(app, panel, 2,
             "When the other side shoots, your keeper finger turns toward your own finger. Block "
             "the goal!",
             {{"hands/Finger1", {52, 156}}});
    guideRow(app, panel, 3,
             "Goals, hits and the energy fill your meter. A full one rolls a power-up for your "
             "next shot.",
             {{"powerups/doubleshot", {64, 64}},
              {"powerups/freeze", {64, 64}},
              {"powerups/penalty", {64, 64}}});
    // Closes the guide with the same call that MenuScene registers for the back key, so both ways
    // out behave alike.
    button(app, {.box = {.name = "GuestTutorialButton",
                         .parent = &panel,
                         .anchor = {0.5f, 1.0f},
                         .position = {0, -100},
                         .size = {560, 140}},
                 .sprite = "ui/button_primary",
                 .slice = 30.0f,
                 .caption = "GOT IT!",
                 .captionStyle = prompt(68, kPaper),
                 .click = click,
                 .onClick = on(holder, [](MenuTutorial& t) { t.CloseTutorialScreen(); })});
    screen.setActive(false);
}

}  // namespace

// The order of the steps matters: the holder comes first because the callbacks refer to it, and
// the component last because it takes the finished Def.
tutorial::MenuTutorial& buildMenuTutorialScreens(AppContext& app, GameObject& canvas,
                                                 AudioSource* click, const MenuBands& bands) {
    GameObject& holder = app.createObject("TutorialManagerScript");
    MenuTutorial::Def def;
    // The holder's token is fetched when the report is made, not while the scene is being built.
    // Both references have to be valid at that moment.
    def.reportTutored = [&app, &holder] { backend::SetTutored(app, holder.lifeToken()); };
    // The guide lies over the pages, so a new player who gets both reads the guide first.
    buildUserTutorial(app, canvas, click, bands, holder, def);
    buildGuide(app, canvas, click, holder, def);
    // The Def is moved into the component and must not be used afterwards. From here on the button
    // callbacks find their target.
    return holder.addComponent<MenuTutorial>(std::move(def));
}

}  // namespace tiltaro::app
