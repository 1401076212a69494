// The screens a player starts from: the guest screen and the logged-in menu, each with its card at
// the top and the big play button, and the friend-match screen they both lead to.
#include "app/scenes/MenuParts.h"
#include "backend/MenuController.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::menu {

using namespace kit;

namespace {

// The guest card and the player card both hang from this line, 20 below the banner.
constexpr float kCardTop = kBannerHeight + 20.0f;

// A box's position is its middle and y grows downwards, so half the height is added to keep the
// top edge at kCardTop for any height: the 200 high guest card is centred at kCardTop + 100, the
// 380 high player card at kCardTop + 190.
Image& card(MenuScene& m, GameObject& parent, const std::string& name, float height) {
    return plate(m.app, {.box = {.name = name,
                                 .parent = &parent,
                                 .anchor = {0.5f, 0.0f},
                                 .position = {0, kCardTop + height / 2},
                                 .size = {kWide, height}},
                         .sprite = "ui/card",
                         .slice = 24.0f});
}

// Centred at 100, 100 with a size of 120, the flag covers 40 to 160 both ways in its card. The
// names beside it start at x 200, so a bigger flag or another margin means moving them as well.
Image& flag(MenuScene& m, GameObject& parent, const std::string& name, const std::string& sprite) {
    return plate(m.app, {.box = {.name = name,
                                 .parent = &parent,
                                 .anchor = {0.0f, 0.0f},
                                 .position = {40 + 60, 40 + 60},
                                 .size = {120, 120}},
                         .sprite = sprite});
}

// The play buttons both home screens share, from `top` down.
void playButtons(MenuScene& m, GameObject& s, const std::string& prefix, float top) {
    // The click handlers run after this function has returned and refer to the controller itself,
    // so the controller must outlive the buttons.
    backend::MenuController& controller = m.controller;
    primaryButton(m, s, prefix + "PlayButton", top, "PLAY",
                  [&controller] { controller.playRandomMatch(); });
    // Both helpers take the top edge, so this button starts 40 below the bottom of the play
    // button. The two home screens repeat this sum to find where their next row starts; a gap
    // changed here has to be changed there too.
    wideButton(m, s, prefix + "FriendButton", top + kPrimaryHeight + 40, "PLAY WITH A FRIEND",
               [&controller] { controller.openFriendMatch(); });
}

// The tutorial again, whenever the player likes; narrow enough to keep clear of the corner
// buttons.
void howToPlay(MenuScene& m, GameObject& s, const std::string& name, float top) {
    backend::MenuController& controller = m.controller;
    Button& b =
        linkButton(m, s, name, top, "How to play", [&controller] { controller.replayTutorial(); });
    // linkButton makes the link kWide - 120 wide. The clear picture that takes the taps sits on
    // this same object, so narrowing it to 500 narrows the tappable area too, and the centred
    // anchor keeps it in the middle.
    UiRect::on(b.gameObject()).size.x = 500;
    b.gameObject().getComponentInChildren<Text>()->setText("HOW TO PLAY");
    // Only the font is replaced; the size of 38 and the slate colour still come from linkButton.
    b.gameObject().getComponentInChildren<Text>()->font = "display";
}

// One of the three ranks in the card's ranking part.
Text& rank(MenuScene& m, GameObject& parent, const std::string& name, float x,
           const std::string& caption) {
    // Cells are 250 wide and the caller places them 260 apart, at -260, 0 and 260, which leaves 10
    // between neighbours. A wider cell needs wider steps in buildLoggedInScreen.
    GameObject& cell = box(
        m.app, {.name = name + "Cell", .parent = &parent, .position = {x, 0}, .size = {250, 110}});
    // The caption goes under the number: it covers 10 to 50 below the middle of the cell, while
    // the number covers -50 to 14, so both stay within the 110 high cell.
    label(
        m.app,
        {.box = {.name = name + "Caption", .parent = &cell, .position = {0, 30}, .size = {250, 40}},
         .text = caption,
         .style = body(30, kSlate)});
    // The number starts empty, and it is this label, not the cell or the caption, that goes back
    // to the caller to be handed to the controller.
    return label(m.app,
                 {.box = {.name = name, .parent = &cell, .position = {0, -18}, .size = {250, 64}},
                  .text = "",
                  .style = heading(52),
                  .fit = true});
}

}  // namespace

// The screen is built once and stays hidden, because screen() switches it off. What has to change
// later is reached through the pointers left in the controller, so those must be set here before
// the controller uses the screen.
void buildGuestScreen(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& s = screen(m, "GuestScreen");
    controller.GuestScreen = &s;

    Image& c = card(m, s, "GuestCard", 200);
    GameObject* cp = &c.gameObject();
    flag(m, *cp, "GuestFlag", "flagsrounded/hqx");
    // With a middle of 470 and a width of 540 the name runs from x 200 to 740, starting 40 to the
    // right of the flag. It gets no text here.
    Text& name = label(m.app, {.box = {.name = "GuestNameText",
                                       .parent = cp,
                                       .anchor = {0.0f, 0.0f},
                                       .position = {200 + 270, 75},
                                       .size = {540, 76},
                                       .pivot = {0.5f, 0.5f}},
                               .style = {56, true, kInk, TextAlign::Left},
                               .fit = true});
    // The controller takes the name's GameObject here, not its Text, as it does for Username and
    // Rating below; LeagueInfo and the ranks are handed over as labels.
    controller.GuestName = &name.gameObject();
    // The second line of the card covers y 115 to 165, just under the name, which ends at 113, and
    // shares its left edge at 200.
    label(m.app, {.box = {.name = "GuestHint",
                          .parent = cp,
                          .anchor = {0.0f, 0.0f},
                          .position = {200 + 270, 140},
                          .size = {540, 50}},
                  .text = "Playing as a guest",
                  .style = {34, false, kSlate, TextAlign::Left}});

    // The title covers y 420 to 620, which leaves 80 free above the play buttons at 700.
    label(m.app, {.box = {.name = "GuestTitle",
                          .parent = &s,
                          .anchor = {0.5f, 0.0f},
                          .position = {0, 520},
                          .size = {820, 200}},
                  .text = "Tiltaro",
                  .style = prompt(170, kPaper)});

    playButtons(m, s, "Guest", 700);
    // Top edge of the row under the play buttons: 700 is where they start, then come the play
    // button, its gap of 40, the friend button and a gap of 30. It must follow the layout in
    // playButtons or the rows overlap.
    const float row = 700 + kPrimaryHeight + 40 + kButtonHeight + 30;
    // Two buttons and a gap of 30 fill kWide exactly. Were kWide 900, each would be 435 wide with
    // its middle 232.5 off the centre, so they would cover -450 to -15 and 15 to 450.
    const float half = (kWide - 30) / 2;
    button(m.app, {.box = {.name = "GuestLoginButton",
                           .parent = &s,
                           .anchor = {0.5f, 0.0f},
                           .position = {-(half + 30) / 2, row + kButtonHeight / 2},
                           .size = {half, kButtonHeight}},
                   .caption = "LOG IN",
                   .captionStyle = heading(46),
                   .onClick = [&controller] { controller.openLogin(); }});
    button(m.app, {.box = {.name = "GuestRegisterButton",
                           .parent = &s,
                           .anchor = {0.5f, 0.0f},
                           .position = {(half + 30) / 2, row + kButtonHeight / 2},
                           .size = {half, kButtonHeight}},
                   .caption = "REGISTER",
                   .captionStyle = heading(46),
                   .onClick = [&controller] { controller.openRegistration(); }});
    // The note's top edge lies 40 below the two buttons, and 70 is half its height of 140. At 85
    // percent opacity a little of the desk shows through.
    Image& hint = plate(m.app, {.box = {.name = "GuestWhy",
                                        .parent = &s,
                                        .anchor = {0.5f, 0.0f},
                                        .position = {0, row + kButtonHeight + 40 + 70},
                                        .size = {kWide, 140}},
                                .sprite = "ui/card",
                                .color = Color::white().withAlpha(0.85f),
                                .slice = 24.0f});
    label(m.app,
          {.box = {.name = "GuestWhyText", .parent = &hint.gameObject(), .size = {kWide - 60, 120}},
           .text = "Log in to keep your rating, climb the leagues and show up in the rankings.",
           .style = body(34, kInk)});
    // The link starts below the note: 40 is the gap above the note, 140 the note's height and 14
    // the gap under it.
    howToPlay(m, s, "GuestHowToPlayButton", row + kButtonHeight + 40 + 140 + 14);
}

// Same skeleton as the guest screen, with the play buttons at the same height, but the taller card
// takes the room of the title. Far more of its parts are handed to the controller, since name,
// league, rating and ranks all belong to the player.
void buildLoggedInScreen(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& s = screen(m, "LoggedIn");
    controller.LoggedIn = &s;

    // The upper part of the card holds flag, name, league and badge and ends at y 190 with the
    // badge. The switch at the bottom covers 210 to 350, so a lower card would push the two into
    // each other.
    Image& c = card(m, s, "PlayerCard", 380);
    GameObject* cp = &c.gameObject();
    // The picture set here is only the one to start with; the controller keeps the Image and can
    // give it another sprite.
    controller.FlagSpace = &flag(m, *cp, "FlagSpace", "flagsrounded/hqx");
    // The name is 80 narrower than on the guest screen, ending at x 660, because the league badge
    // takes the right end of this card.
    Text& name = label(m.app, {.box = {.name = "UsernameText",
                                       .parent = cp,
                                       .anchor = {0.0f, 0.0f},
                                       .position = {200 + 230, 75},
                                       .size = {460, 76}},
                               .style = {56, true, kInk, TextAlign::Left},
                               .fit = true});
    controller.Username = &name.gameObject();
    controller.LeagueInfo = &label(m.app, {.box = {.name = "LeagueInfo",
                                                   .parent = cp,
                                                   .anchor = {0.0f, 0.0f},
                                                   .position = {200 + 230, 140},
                                                   .size = {460, 50}},
                                           .style = {36, false, kSlate, TextAlign::Left},
                                           .fit = true});
    // Anchored to the card's right edge, so its offset is negative: -105 with a width of 130
    // leaves a margin of 40, the same as the flag has on the left. League 0 is the starting
    // picture.
    controller.ProfileBadge = &plate(m.app, {.box = {.name = "ProfileBadge",
                                                     .parent = cp,
                                                     .anchor = {1.0f, 0.0f},
                                                     .position = {-40 - 65, 40 + 75},
                                                     .size = {130, 150}},
                                             .sprite = "leagues/0"});

    // The lower part switches between the rating and the three ranks at a tap.
    Button& toggle =
        button(m.app, {.box = {.name = "RatingSwitch",
                               .parent = cp,
                               .anchor = {0.5f, 1.0f},
                               .position = {0, -30 - 70},
                               .size = {kWide - 60, 140}},
                       .sprite = "ui/card",
                       .slice = 24.0f,
                       .onClick = [&controller] { controller.toggleRatingAndRanks(); }});
    // Rating and ranks are both children of the button and stretched over it, so whichever is
    // shown fills the same area.
    GameObject* tp = &toggle.gameObject();
    // The tint goes on the button's own Image after it is built, which relies on button() putting
    // an Image on the object it returns.
    tp->getComponent<Image>()->color = Color::rgb(0xF1E4C8);
    // In the 140 high switch the number covers -56 to 28 around the middle and its caption 24 to
    // 64, so the caption reads as a line beneath it.
    GameObject& ratingField = stretch(m.app, "rating_field", tp);
    Text& rating = label(m.app, {.box = {.name = "RatingText",
                                         .parent = &ratingField,
                                         .position = {0, -14},
                                         .size = {500, 84}},
                                 .style = heading(72),
                                 .fit = true});
    controller.Rating = &rating.gameObject();
    label(m.app, {.box = {.name = "RatingCaption",
                          .parent = &ratingField,
                          .position = {0, 44},
                          .size = {500, 40}},
                  .text = "RATING  -  tap for your ranks",
                  .style = body(28, kSlate)});
    GameObject& rankingField = stretch(m.app, "ranking_field", tp);
    controller.LeagueRank = &rank(m, rankingField, "LeagueRank", -260, "LEAGUE");
    controller.CountryRank = &rank(m, rankingField, "CountryRank", 0, "COUNTRY");
    controller.GlobalRank = &rank(m, rankingField, "GlobalRank", 260, "WORLD");
    // The rating is what shows first. Both fields cover the same area, so exactly one may be
    // active or their texts lie on top of each other. The labels inside exist all the same, and
    // their pointers are valid while the field is hidden.
    rankingField.setActive(false);
    // The switch's click handler calls only the controller, so the controller needs both fields to
    // swap them.
    controller.rating_field = &ratingField;
    controller.ranking_field = &rankingField;

    // The empty prefix gives the plain names PlayButton and FriendButton, which keeps them
    // distinct from GuestPlayButton and GuestFriendButton.
    playButtons(m, s, "", 700);
    // The same sum as on the guest screen, and it depends on playButtons in the same way.
    const float row = 700 + kPrimaryHeight + 40 + kButtonHeight + 30;
    const float half = (kWide - 30) / 2;
    button(m.app, {.box = {.name = "RankingsButton",
                           .parent = &s,
                           .anchor = {0.5f, 0.0f},
                           .position = {-(half + 30) / 2, row + kButtonHeight / 2},
                           .size = {half, kButtonHeight}},
                   .caption = "RANKINGS",
                   .captionStyle = heading(46),
                   .onClick = [&controller] { controller.openRankings(); }});
    button(m.app, {.box = {.name = "ProfileButton",
                           .parent = &s,
                           .anchor = {0.5f, 0.0f},
                           .position = {(half + 30) / 2, row + kButtonHeight / 2},
                           .size = {half, kButtonHeight}},
                   .caption = "PROFILE",
                   .captionStyle = heading(46),
                   .onClick = [&controller] { controller.openProfile(); }});
    // There is no note on this screen, so the link follows 30 below the row of two buttons.
    howToPlay(m, s, "HowToPlayButton", row + kButtonHeight + 30);
}

// The join code's own keypad: two rows of six keys, the last one JOIN.
void joinKeypad(MenuScene& m, GameObject& join, float top) {
    backend::MenuController& controller = m.controller;
    constexpr int kPerRow = 6;
    constexpr float kGap = 12.0f;
    // The 100 is a margin of 50 on either side, and six keys have five gaps of 12 between them, so
    // the key width is (kWide - 160) / 6.
    constexpr float kKeyWidth = (kWide - 100 - (kPerRow - 1) * kGap) / kPerRow;
    constexpr float kKeyHeight = 100.0f;
    // The order is the layout, filled row by row: 1 to 6 above, then 7, 8, 9, 0, delete and JOIN.
    // The loop's bound of 12 is the number of entries here and has to change with it.
    const std::string keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "<", "JOIN"};
    for (int i = 0; i < 12; ++i) {
        const std::string& k = keys[i];
        const bool isJoin = k == "JOIN", back = k == "<";
        const int row = i / kPerRow;
        // The digit handler copies k, because k refers into the local array, which is gone once
        // this function returns. The first two handlers are wrapped by hand since each lambda has
        // its own type and the conditional needs a common one.
        std::function<void()> press =
            isJoin ? std::function<void()>([&controller] { controller.joinFriendMatch(); })
            : back ? std::function<void()>([&controller] { controller.joinCodeBackspace(); })
                   : [&controller, k] { controller.joinCodeDigit(k[0]); };
        // Division picks the row and remainder the column: the key "8" has index 7, so it is the
        // second key of the second row, with its middle at top + 112 + 50. The delete key shows
        // DEL while "<" only marks it in the array.
        Button& key = button(
            m.app,
            {.box = {.name = isJoin ? "JoinButton"
                             : back ? "KeyBack"
                                    : "Key" + k,
                     .parent = &join,
                     .anchor = {0.0f, 0.0f},
                     .position = {50 + float(i % kPerRow) * (kKeyWidth + kGap) + kKeyWidth / 2,
                                  top + float(row) * (kKeyHeight + kGap) + kKeyHeight / 2},
                     .size = {kKeyWidth, kKeyHeight}},
             .sprite = isJoin ? "ui/button_primary" : "ui/button",
             .caption = back ? "DEL" : k,
             .captionStyle = heading(isJoin || back ? 34 : 48, isJoin ? kPaper : kInk),
             .click = &m.click,
             .onClick = std::move(press)});
        // Narrow keys: their captions may use nearly the whole key.
        for (GameObject* part : key.gameObject().children())
            if (part->getComponent<Text>()) UiRect::on(*part).size.x = kKeyWidth - 12;
    }
}

// Two panels, one for each side of a match: the upper one shows the code to pass on, the lower one
// takes the friend's code. They cover y 290 to 790 and 820 to 1360, so growing the first means
// moving the second.
void buildFriendGameScreen(MenuScene& m) {
    backend::MenuController& controller = m.controller;
    GameObject& s = screen(m, "FriendGameScreen");
    controller.FriendGameScreen = &s;
    // This also registers m.home as the back action of this screen, besides drawing the button.
    backButton(m, s, "FriendBackButton", m.home);

    GameObject& host = panel(m, s, "HostPanel", 290, 500, "Host a match");
    label(m.app, {.box = {.name = "HostHint",
                          .parent = &host,
                          .anchor = {0.5f, 0.0f},
                          .position = {0, 145},
                          .size = {kWide - 100, 50}},
                  .text = "Tell your friend this code:",
                  .style = body(38, kSlate)});
    // The code covers x 50 to 390 at the left of the panel and is blank until the controller
    // writes it; the copy and share buttons stand at the right.
    controller.hostCode = &label(m.app, {.box = {.name = "hostCode",
                                                 .parent = &host,
                                                 .anchor = {0.0f, 0.0f},
                                                 .position = {50 + 170, 260},
                                                 .size = {340, 130}},
                                         .style = heading(120, kInk)});
    // Here y is the middle of the button, not its top edge as in the shared button helpers. At 225
    // and 325 the 90 high buttons leave 10 between them. The lambda may capture everything by
    // reference because it is called only within this function.
    auto side = [&](const char* name, float y, const char* caption, std::function<void()> f) {
        button(m.app, {.box = {.name = name,
                               .parent = &host,
                               .anchor = {1.0f, 0.0f},
                               .position = {-50 - 130, y},
                               .size = {260, 90}},
                       .caption = caption,
                       .captionStyle = heading(36, kInk),
                       .click = &m.click,
                       .onClick = std::move(f)});
    };
    side("CopyCodeButton", 225, "COPY", [&controller] { controller.copyHostCode(); });
    side("ShareCodeButton", 325, "SHARE", [&controller] { controller.shareHostCode(); });
    // The button covers y 384 to 480, below the share button, which ends at 370, and 20 above the
    // bottom of the panel.
    button(m.app, {.box = {.name = "HostButton",
                           .parent = &host,
                           .anchor = {0.5f, 0.0f},
                           .position = {0, 384 + 48},
                           .size = {kWide - 100, 96}},
                   .sprite = "ui/button_primary",
                   .caption = "HOST",
                   .captionStyle = heading(46, kPaper),
                   .onClick = [&controller] { controller.hostFriendMatch(); }});

    GameObject& join = panel(m, s, "JoinPanel", 820, 540, "Join a friend");
    // The controller keeps the field because the keypad does not write to it directly: each key
    // calls the controller instead.
    controller.joinCode = &field(m, {.box = {.name = "joinCode",
                                             .parent = &join,
                                             .anchor = {0.5f, 0.0f},
                                             .position = {0, 140 + kFieldHeight / 2},
                                             .size = {420, kFieldHeight}},
                                     .placeholder = "Their code",
                                     .characterLimit = 4,
                                     .digits = true});
    // The keypad starts 30 below the field and its two rows take 212, so it ends at 382 +
    // kFieldHeight. That has to stay within the panel's 540.
    joinKeypad(m, join, 140 + kFieldHeight + 30);
}

}  // namespace tiltaro::app::menu
