// The match display on the real desk: whose turn it is, side colours, brief banners, what the end
// screen hides, and that nothing permanent lies over a goal mouth, a keeper or a hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "DeskScene.h"
#include "app/kit/DeskLayout.h"
#include "app/kit/TextFit.h"
#include "app/kit/UiKit.h"
#include "match/view/HudView.h"
#include "platform/ui/UiInput.h"

namespace {

using namespace tiltaro;
using tiltaro::testing::DeskScene;
namespace kit = tiltaro::app::kit;
namespace d = tiltaro::app::desk;

Rect uiRect(DeskScene& s, const char* name) { return UiRect::on(*s.object(name)).rect(); }

// A world rectangle (centre, size) on the reference screen.
Rect onScreen(DeskScene& s, Vec2 centre, Vec2 size) {
    // World y grows upward but reference y grows downward, so the corner with the smaller world y
    // gets the larger screen y. Taking the minimum and the absolute difference gives a top-left
    // corner and a positive size whichever way the corners fall.
    const Vec2 a = windowToReference(s.screen(centre - size * 0.5f), 900, 1600);
    const Vec2 b = windowToReference(s.screen(centre + size * 0.5f), 900, 1600);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one that
// ends at x = 10 is clear of one that starts at 10.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(MatchDisplay, NothingPermanentCoversAGoalMouthAKeeperOrAHand) {
    DeskScene s;
    s.step(2);
    const float m = d::kMouthHalfWidth;
    // Each area is given as a centre and a size in world units. A keeper turns about its pivot, so
    // its area is one keeper length deep toward the desk and a length to either side. A hand's
    // area is a 2.2 square that starts at the wrist and reaches toward the middle, hence the shift
    // of 1.1, down for the bot and up for the player.
    const std::vector<std::pair<const char*, Rect>> guarded = {
        {"top goal", onScreen(s, {0, (d::kBotGoalLine + d::kBotGoalBack) / 2},
                              {2 * m, d::kBotGoalBack - d::kBotGoalLine})},
        {"bottom goal", onScreen(s, {0, (d::kPlayerGoalLine + d::kPlayerGoalBack) / 2},
                                 {2 * m, d::kPlayerGoalLine - d::kPlayerGoalBack})},
        {"top keeper", onScreen(s, {0, d::kBotKeeperPivot.y - d::kKeeperSize.y / 2},
                                {2 * d::kKeeperSize.y, d::kKeeperSize.y})},
        {"bottom keeper", onScreen(s, {0, d::kPlayerKeeperPivot.y + d::kKeeperSize.y / 2},
                                   {2 * d::kKeeperSize.y, d::kKeeperSize.y})},
        {"top hand", onScreen(s, {d::kBotWrist.x, d::kBotWrist.y - 1.1f}, {2.2f, 2.2f})},
        {"bottom hand", onScreen(s, {d::kPlayerWrist.x, d::kPlayerWrist.y + 1.1f}, {2.2f, 2.2f})},
    };
    for (GameObject* root : s.app.rootObjects()) {
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            // Returning here skips the whole subtree, so banners and panels that are hidden at
            // rest are not held against the layout.
            if (!o.activeInHierarchy()) return;
            const Image* image = o.getComponent<Image>();
            const Text* text = o.getComponent<Text>();
            // A fully transparent image or an empty text covers nothing the player can see, so it
            // does not count.
            const bool drawn = (image && image->color.a > 0.0f) || (text && !text->text.empty());
            // The object named Canvas is exempt itself, but its children are still visited below.
            if (drawn && o.name() != "Canvas") {
                const Rect r = UiRect::on(o).rect();
                for (const auto& [what, area] : guarded)
                    EXPECT_FALSE(overlap(r, area)) << o.name() << " lies over the " << what;
            }
            for (GameObject* child : o.children()) visit(*child);
        };
        // Only trees whose root has a UiRect are walked; this leaves out world objects such as the
        // keepers themselves.
        if (root->getComponent<UiRect>()) visit(*root);
    }
    EXPECT_LE(uiRect(s, "MatchBar").y + uiRect(s, "MatchBar").h, d::kDeskTop + 1.0f)
        << "the match bar ends above the desk";
}

TEST(MatchDisplay, TheTurnPlateShowsWhoShootsInTheirColour) {
    DeskScene s;
    s.step(2);
    // Looks the colour up on each call, so the same lambda serves before and after the turn
    // changes.
    auto plate = [&] { return s.object("TurnPlate")->getComponent<Image>()->color; };
    EXPECT_EQ(plate(), kit::kOwn);
    EXPECT_EQ(s.text("TurnLabel"), "YOUR SHOT");
    EXPECT_TRUE(s.shown("ShotClockBadge"));
    s.match().endTurn();
    s.step(2);
    EXPECT_EQ(plate(), kit::kOpponent);
    EXPECT_EQ(s.text("TurnLabel"), "THEIR SHOT");
    EXPECT_FALSE(s.shown("ShotClockBadge")) << "the bot's shot clock is not shown";
    // The last eight seconds: no shot clock, but whose turn it is still shows.
    s.match().endTurn();
    // The clock is set once the turn is back with the player, whose badge was shown earlier, so
    // its absence now comes from the clock and not from the bot's turn.
    s.match().setGameClock(7.0f);
    s.step(2);
    EXPECT_TRUE(s.shown("TurnPlate"));
    EXPECT_EQ(s.text("TurnLabel"), "YOUR SHOT");
    EXPECT_FALSE(s.shown("ShotClockBadge"));
}

TEST(MatchDisplay, APowerUpBannerPopsUpMidDeskInItsSidesColourAndLeaves) {
    DeskScene s;
    s.step(2);
    s.match().takeEffect(tiltaro::match::Side::Own, tiltaro::match::PowerUp::DoubleShot);
    s.step();
    ASSERT_TRUE(s.shown("DoubleShotText"));
    EXPECT_EQ(s.object("DoubleShotText")->getComponent<Image>()->sprite, "powerups/banner_own");
    // Positions are in the 900 by 1600 reference screen with y growing downward: above 1200 is the
    // player's quarter, below 400 the bot's.
    const Rect banner = uiRect(s, "DoubleShotText");
    EXPECT_NEAR(banner.center().y, d::kDeskMiddle - 60, 2.0f) << "mid-desk, off the keeper shot at";
    EXPECT_TRUE(s.shown("ShotsLeft"));
    EXPECT_GT(uiRect(s, "ShotsLeft").y, 1200.0f) << "the badge sits at the player's end";
    // Waits out the full banner time and its fade, with 0.1 s to spare, so the check does not land
    // on the last fading frame.
    s.stepSeconds(tiltaro::match::HudView::kBannerSeconds + tiltaro::match::HudView::kBannerFade +
                  0.1f);
    EXPECT_FALSE(s.shown("DoubleShotText")) << "the banner is brief";
    EXPECT_TRUE(s.shown("ShotsLeft")) << "the shots left stay for the turn";

    // The bot's double shot: coral, at the bot's end.
    s.match().endTurn();
    s.step();
    s.match().takeEffect(tiltaro::match::Side::Opponent, tiltaro::match::PowerUp::DoubleShot);
    s.step();
    // Both sides share the one DoubleShotText object, so the sprite has to change with the side
    // that took the power-up.
    EXPECT_EQ(s.object("DoubleShotText")->getComponent<Image>()->sprite,
              "powerups/banner_opponent");
    EXPECT_LT(uiRect(s, "ShotsLeft").y, 400.0f);
    EXPECT_EQ(s.object("ShotsLeft")->getComponent<Image>()->color, kit::kOpponent);
}

TEST(MatchDisplay, AFullMeterGlowsInItsSidesColour) {
    DeskScene s;
    s.step();
    s.match().setMeter(tiltaro::match::Side::Own, 100.0f);
    s.step();
    EXPECT_TRUE(s.shown("OwnPowerUpSliderGlow"));
    EXPECT_EQ(s.object("OwnPowerUpSliderGlow")->getComponent<Image>()->color, kit::kOwn);
    // The opponent's meter was not filled, so a glow here would mean the sides are mixed up.
    EXPECT_FALSE(s.shown("OppoPowerUpSliderGlow"));
}

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct EndCase {
    const char* name;
    bool loggedIn;
    bool win;
};

class EndScreenLook : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndScreenLook, ShowsTheResultAloneAndNothingTouchesAnEdge) {
    const EndCase& c = GetParam();
    DeskScene::Options o;
    // The login has to be in the options before the scene is built from them. Rating 398 at level
    // 2 is chosen so that a win crosses into level 3.
    if (c.loggedIn) o.prefs = [](IPreferences& p) { tiltaro::testing::loggedIn(p, "398", "2"); };
    DeskScene s(o);
    s.step();
    s.match().takeEffect(tiltaro::match::Side::Own, tiltaro::match::PowerUp::DoubleShot);
    s.match().takeEffect(tiltaro::match::Side::Own, tiltaro::match::PowerUp::FreezeKeeper);
    s.match().setMeter(tiltaro::match::Side::Own, 100.0f);
    s.step();
    // Proves that these were on screen before the match ended; otherwise the checks that they are
    // gone could pass without anything having been hidden.
    ASSERT_TRUE(s.shown("DoubleShotText") && s.shown("VexoIce") && s.shown("OwnPowerUpReelBox"));
    s.match().setGoals(c.win ? tiltaro::match::Side::Own : tiltaro::match::Side::Opponent, 1);
    s.match().finish();
    s.step(2);
    for (const char* gone :
         {"DoubleShotText", "ShotsLeft", "VexoIce", "MyIce", "OwnPowerUpReelBox", "TurnPlate"})
        EXPECT_FALSE(s.shown(gone)) << gone << " under the end screen";

    const std::string screen = c.win ? "WinScreen" : "LostScreen";
    ASSERT_TRUE(s.shown(screen.c_str()));
    // The account's extras and the guest's note exclude each other: one is shown exactly when the
    // other is not.
    EXPECT_EQ(s.shown((screen + "Optionals").c_str()), c.loggedIn);
    EXPECT_EQ(s.shown((screen + "GuestNote").c_str()), !c.loggedIn)
        << "a guest's screen is not half empty";
    const Rect panel = uiRect(s, (screen + "Panel").c_str());
    // The margin is kept on all four sides, so a margin of 10 leaves a caption at most 180 of a
    // 200 wide button; 0 lets the edges touch.
    auto inside = [&](const Rect& r, const Rect& outer, float margin) {
        return r.x >= outer.x + margin && r.y >= outer.y + margin &&
               r.x + r.w <= outer.x + outer.w - margin && r.y + r.h <= outer.y + outer.h - margin;
    };
    if (c.win && c.loggedIn) {
        ASSERT_TRUE(s.shown("WinScreenLevelUp")) << "398 + 5 reaches level 3";
        EXPECT_TRUE(inside(uiRect(s, "WinScreenLevelUp"), panel, 0.0f))
            << "LEVEL UP! sits inside its panel";
    }
    for (const char* b : {"ContinueButton", "MenuButton"}) {
        const std::string button = screen + b;
        const Rect caption = uiRect(s, (button + "Caption").c_str());
        const auto* text = s.object((button + "Caption").c_str())->getComponent<Text>();
        // The caption's own rectangle says nothing about how far its letters reach, so the text is
        // measured with its font, size and outline, and treated as one line centred in that
        // rectangle. A font size of 50 gives a height of 60.
        const float width = kit::textWidth(text->text, text->font, text->fontSize, text->outline);
        const float height = text->fontSize * 1.2f;
        const Rect drawn{caption.center().x - width / 2, caption.center().y - height / 2, width,
                         height};
        EXPECT_TRUE(inside(drawn, uiRect(s, button.c_str()), 10.0f))
            << button << "'s caption touches its edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EndScreenLook,
                         ::testing::Values(EndCase{"AccountWin", true, true},
                                           EndCase{"AccountLoss", true, false},
                                           EndCase{"GuestWin", false, true},
                                           EndCase{"GuestLoss", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The coin on wood: a slow coin stops outright instead of creeping, and a turn passes as soon as
// its 3 s wait is over.
TEST(CoinOnWood, StopsFirmlyAndTheTurnPassesRightAfterTheWait) {
    DeskScene s;
    s.step();
    s.placeCoin({0.0f, 0.0f});
    s.body().setVelocity({1.0f, 0.0f});
    s.stepSeconds(0.45f);
    // Compared with exactly zero on purpose: a tiny leftover speed is the creeping this test rules
    // out.
    EXPECT_EQ(s.body().velocity().length(), 0.0f)
        << "still sliding after 0.45 s from 1 unit a second";

    // A full-power flick straight across, clear of hands and keepers.
    s.placeCoin({-2.4f, 0.0f});
    const Vec2 from = s.coinAt();
    s.flick(from, from + Vec2{d::kCameraSize, 0.0f});
    // Read after the flick, so the limit of 3.2 s leaves 0.2 s beyond the 3 s wait for the coin to
    // settle and the turn to pass. The 6 s given to runUntil only keeps a stuck turn from running
    // on.
    const double shotAt = s.app.time().time;
    ASSERT_TRUE(s.runUntil([&] { return s.botShoots(); }, 6.0f));
    EXPECT_LT(s.app.time().time - shotAt, 3.2) << "the turn waited for a creeping coin";
}

}  // namespace
