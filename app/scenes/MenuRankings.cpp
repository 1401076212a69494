// The ranking panel with its three lists and their row template, and the windows that announce a
// move up or down a league.
#include "app/scenes/MenuParts.h"
#include "backend/MenuController.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::menu {

using namespace kit;

namespace {

// The back plate of a list is kWide wide, so rows keep a margin of 30 on each side. The scroll
// box, the pinned row and the line above it use the same width and stay aligned with each other.
constexpr float kRowWidth = kWide - 60;
// Also taken off the scroll height in listView, so a taller row shrinks the scrolling part and the
// pinned row still fits below it.
constexpr float kRowHeight = 104.0f;
// Top edge of the tabs; buildRankings places them by their centre, half of kButtonHeight further
// down.
constexpr float kTabsTop = 300.0f;
// The gap of 30 under the tabs holds the mark of the open list. Its centre is 8 below the tab and
// it is 10 thick, so it runs from 3 to 13 and leaves 17 before the list.
constexpr float kListTop = kTabsTop + kButtonHeight + 30;
// Down to just above the sound toggle in the bottom corner.
constexpr float kListHeight = 1600 - 40 - kIconSize - 16 - kListTop;

// "listUserItem": rank, name, rating, picture (flag or badge), and the ring behind a flag that
// country rows hide, in this order. The pinned row of the player has the same parts, named after
// it.
GameObject& listUserItem(GameObject& parent, const std::string& name = "listUserItem",
                         const std::string& parts = "") {
    AppContext& app = parent.app();
    Image& row =
        plate(app, {.box = {.name = name, .parent = &parent, .size = {kRowWidth, kRowHeight}},
                    .sprite = "ui/row",
                    .catchesTaps = false});
    GameObject* r = &row.gameObject();
    // The row art has a bubble for the rank at its left end.
    label(app, {.box = {.name = parts + "Rank",
                        .parent = r,
                        .anchor = {0, 0.5f},
                        .position = {50, 2},
                        .size = {76, 60}},
                .style = heading(34, kSlate),
                .fit = true,
                .minSize = 18});
    // Positions here are centres, so the sum reads as left edge plus half the width: the name runs
    // from 220 to 620, measured from the row's left end.
    label(app, {.box = {.name = parts + "Name",
                        .parent = r,
                        .anchor = {0, 0.5f},
                        .position = {220 + 200, 0},
                        .size = {400, 70}},
                .style = {40, false, kInk, TextAlign::Left},
                .fit = true});
    // Anchored to the right end of the row: the box ends 30 before it and begins 190 before it.
    // When kWide changes, only the space between name and rating grows or shrinks.
    label(app, {.box = {.name = parts + "Rating",
                        .parent = r,
                        .anchor = {1, 0.5f},
                        .position = {-30 - 80, 0},
                        .size = {160, 70}},
                .style = {44, true, kInk, TextAlign::Right},
                .fit = true});
    // Has no sprite yet, since flag or badge depends on whose row it becomes. It runs from 130 to
    // 202, which leaves 18 before the name.
    plate(app, {.box = {.name = parts + "Picture",
                        .parent = r,
                        .anchor = {0, 0.5f},
                        .position = {130 + 36, 0},
                        .size = {72, 72}},
                .catchesTaps = false});
    // Shares its centre with the picture but is 82 across against 72, so a rim of 5 shows all
    // around.
    Image& ring = plate(app, {.box = {.name = parts + "Ring",
                                      .parent = r,
                                      .anchor = {0, 0.5f},
                                      .position = {130 + 36, 0},
                                      .size = {82, 82}},
                              .sprite = "ui/circle",
                              .color = kPaper,
                              .catchesTaps = false});
    UiRect::on(ring.gameObject()).order = -1;  // behind the flag
    return *r;
}

// What the controller says over a list: loading, couldn't load with RETRY, or empty.
void listState(MenuScene& m, GameObject& over, const std::string& name,
               backend::MenuController::ListKind kind) {
    backend::MenuController& controller = m.controller;
    GameObject& state = box(m.app, {.name = name + "State",
                                    .parent = &over,
                                    .anchor = {0.5f, 0.0f},
                                    .position = {0, 260},
                                    .size = {kRowWidth, 400}});
    // The label starts without text. The pointers stored here are filed under the kind of list, so
    // the three lists keep separate states.
    controller.ListStateText[kind] = &label(m.app, {.box = {.name = name + "StateText",
                                                            .parent = &state,
                                                            .anchor = {0.5f, 0.0f},
                                                            .position = {0, 80},
                                                            .size = {kRowWidth - 40, 160}},
                                                    .style = body(38, kInk)});
    // The kind is captured by value because the parameter is gone when the button is pressed. The
    // controller is captured by reference and has to outlive the button.
    controller.ListRetry[kind] = &wideButton(
                                      m, state, name + "Retry", 200, "RETRY",
                                      [&controller, kind] { controller.reloadList(kind); }, 360)
                                      .gameObject();
    // Text and button are children of this box, so switching it off hides both until the
    // controller has something to show.
    state.setActive(false);
    controller.ListState[kind] = &state;
}

// A tab for one list and the list view it opens, with the mark under its tab.
struct ListView {
    GameObject* view;
    ScrollList* scroll;
};

// Builds everything that belongs to one list under a single view object: the tab mark, the back
// plate, the scrolling rows, the pinned row and the state box. The pinned row and the state go
// straight to the controller under `kind`; the view and its scroll are returned for the caller to
// hand over.
ListView listView(MenuScene& m, GameObject& panel, const std::string& name, float tabX,
                  backend::MenuController::ListKind kind) {
    GameObject& view = stretch(m.app, name, &panel);
    // A child of the view and not of the tab, so showing or hiding a view takes its mark along.
    // tabX has to be the centre of the tab that opens this list.
    plate(m.app, {.box = {.name = name + "Mark",
                          .parent = &view,
                          .anchor = {0.5f, 0.0f},
                          .position = {tabX, kTabsTop + kButtonHeight + 8},
                          .size = {240, 10}},
                  .sprite = "ui/white",
                  .color = kOwn});
    Image& back = plate(m.app, {.box = {.name = name + "Back",
                                        .parent = &view,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, kListTop + kListHeight / 2},
                                        .size = {kWide, kListHeight}},
                                .sprite = "ui/panel",
                                .slice = 48.0f});
    // The rows over the player's own row, which stays at the bottom whatever is scrolled.
    constexpr float kScrollHeight = kListHeight - 60 - kRowHeight - 24;
    // From the top of the back plate: margin 30, the scroll, a gap of 24, the pinned row, margin
    // 30. Those fixed parts are what kScrollHeight subtracts; change one and the line and the
    // pinned row below must follow.
    GameObject& list = box(m.app, {.name = name + "Scroll",
                                   .parent = &back.gameObject(),
                                   .anchor = {0.5f, 0.0f},
                                   .position = {0, 30 + kScrollHeight / 2},
                                   .size = {kRowWidth, kScrollHeight}});
    ScrollList& scroll = list.addComponent<ScrollList>();
    // The lambda is needed because default arguments aren't part of a function's type: it calls
    // listUserItem with the parent alone, so the scrolled rows get the plain part names.
    scroll.rowTemplate = [](GameObject& parent) -> GameObject& { return listUserItem(parent); };
    scroll.spacing = 10.0f;
    // Centred in the gap of 24 between the scroll and the pinned row: 12 above the row, and with a
    // thickness of 4 it leaves 10 free on both sides.
    plate(m.app, {.box = {.name = name + "PinnedLine",
                          .parent = &back.gameObject(),
                          .anchor = {0.5f, 1.0f},
                          .position = {0, -30 - kRowHeight - 12},
                          .size = {kRowWidth, 4}},
                  .sprite = "ui/white",
                  .color = kSlate.withAlpha(0.5f)});
    // The list's name goes into both the row and its parts, as in "LeagueListPinnedRank", which
    // keeps the pinned rows of the three lists apart.
    GameObject& pinned = listUserItem(back.gameObject(), name + "Pinned", name + "Pinned");
    UiRect& pr = UiRect::on(pinned);
    // listUserItem sets no anchor, so the row is moved to the bottom edge here. Its centre goes 30
    // plus half a row up, which puts its lower edge 30 above the plate's.
    pr.anchorMin = pr.anchorMax = {0.5f, 1.0f};
    pr.position = {0, -30 - kRowHeight / 2};
    pinned.getComponent<Image>()->color = kOwn.withAlpha(0.35f);
    // Stays hidden until there is a row of the player to show.
    pinned.setActive(false);
    m.controller.ListPinned[kind] = &pinned;
    listState(m, back.gameObject(), name, kind);
    return {&view, &scroll};
}

}  // namespace

void buildRankings(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& s = screen(m, "TopListPanel");
    UiRect::on(s).order = 40;  // over the menu it opens from
    controller.TopListPanel = &s;
    backButton(m, s, "TopListCloseButton", [&controller] { controller.closeRankings(); });
    label(m.app, {.box = {.name = "TopListTitle",
                          .parent = &s,
                          .anchor = {0.5f, 0.0f},
                          .position = {100, kBannerHeight + 20 + kIconSize / 2},
                          .size = {520, 90}},
                  .text = "Rankings",
                  .style = prompt(66, kPaper)});

    // Three tabs and two gaps of 20 fill kWide exactly. With a kWide of 820 a tab would be 260
    // wide and the centres would lie at -280, 0 and 280.
    const float tab = (kWide - 40) / 3;
    const std::pair<const char*, std::function<void()>> tabs[] = {
        {"LEAGUE", [&controller] { controller.showLeagueList(); }},
        {"COUNTRY", [&controller] { controller.showCountryList(); }},
        {"WORLD", [&controller] { controller.showGlobalList(); }},
    };
    // Matched with `tabs` by index, so both arrays must keep the same order.
    const char* names[] = {"LeagueTab", "CountryTab", "GlobalTab"};
    for (int i = 0; i < 3; ++i)
        button(m.app, {.box = {.name = names[i],
                               .parent = &s,
                               .anchor = {0.5f, 0.0f},
                               .position = {(i - 1) * (tab + 20), kTabsTop + kButtonHeight / 2},
                               .size = {tab, kButtonHeight}},
                       .caption = tabs[i].first,
                       .captionStyle = heading(42),
                       .onClick = tabs[i].second});

    using Kind = backend::MenuController::ListKind;
    // The offsets repeat the tab centres from the loop above, where (i - 1) * (tab + 20) gives the
    // same three values; otherwise a mark would stand under the wrong tab.
    ListView league = listView(m, s, "LeagueList", -(tab + 20), Kind::kLeagueList);
    ListView country = listView(m, s, "CountryList", 0, Kind::kCountryList);
    ListView global = listView(m, s, "GlobalList", tab + 20, Kind::kGlobalList);
    controller.LeagueList = league.view;
    controller.CountryList = country.view;
    controller.GlobalList = global.view;
    controller.LeagueListScroll = league.scroll;
    controller.CountryListScroll = country.scroll;
    controller.GlobalListScroll = global.scroll;

    // Both windows close through the same controller call, so the lambda is copied into each
    // dialog. Their message is left out here, and the controller gets the text labels to fill in.
    auto closeWindow = [&controller] { controller.closeLeagueMoveWindow(); };
    Dialog qualify = dialog(
        m, {.name = "QualifyWindow", .title = "Promoted!", .yes = "GREAT", .onYes = closeWindow});
    Dialog drop =
        dialog(m, {.name = "DropWindow", .title = "Relegated", .yes = "OK", .onYes = closeWindow});
    controller.QualifyWindow = qualify.root;
    controller.QualifyText = qualify.text;
    controller.DropWindow = drop.root;
    controller.DropText = drop.text;
}

}  // namespace tiltaro::app::menu
