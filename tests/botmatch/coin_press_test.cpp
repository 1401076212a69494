// What may take a press away from the coin: only buttons and open panels, never a picture that
// happens to lie over it (the power-up banner, the match bar, a reel window, an emote bubble).
#include <gtest/gtest.h>

#include <algorithm>

#include "DeskScene.h"
#include "platform/ui/UiInput.h"

namespace {

using namespace tiltaro;
using tiltaro::testing::DeskScene;

// The world point under the centre of a UI object.
Vec2 worldUnder(DeskScene& s, const char* object) {
    const Vec2 window = UiInput::toWindow(s.app, UiRect::on(*s.object(object)).rect().center());
    return s.app.mainCamera()->screenToWorldPoint(window).xy();
}

// The nearest place on the desk where the coin may lie.
Vec2 onDesk(Vec2 p) { return {std::clamp(p.x, -2.6f, 2.6f), std::clamp(p.y, -4.9f, 4.55f)}; }

struct Cover {
    const char* shown;    // object made visible for the case
    const char* picture;  // the picture the press lands on
};

class PictureOverTheCoin : public ::testing::TestWithParam<Cover> {};

TEST_P(PictureOverTheCoin, DoesNotTakeThePressAway) {
    const Cover& c = GetParam();
    DeskScene s;
    s.step();
    s.object(c.shown)->setActive(true);
    s.step();
    // The finger lands on the picture, within reach of the coin lying next to it.
    const Vec2 press = worldUnder(s, c.picture);
    const Vec2 coin = onDesk(press);
    ASSERT_LT((press - coin).length(), 0.6f) << c.picture << " lies off the desk";
    s.placeCoin(coin);
    s.flick(press, press + Vec2{0.0f, -1.0f});
    EXPECT_TRUE(s.match().lastFlickMade()) << "the flick under " << c.picture << " was refused";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureOverTheCoin,
                         ::testing::Values(Cover{"DoubleShotText", "DoubleShotText"},
                                           Cover{"Smiley3", "SmileyFace3"},
                                           Cover{"Emoji2Own", "EmojiFace2"},
                                           Cover{"ShotsLeft", "ShotsLeft"}),
                         [](const auto& info) { return std::string(info.param.picture); });

// An open panel over the coin keeps the press: the emoji panel and the leave dialog.
TEST(PanelOverTheCoin, TakesThePressAway) {
    for (const char* panel : {"SendEmojiPanel", "SureQuitPanel"}) {
        DeskScene s;
        s.step();
        s.object(panel)->setActive(true);
        s.step();
        const Vec2 at =
            worldUnder(s, panel == std::string("SureQuitPanel") ? "SureQuitBox" : panel);
        s.placeCoin(at);
        s.flick(at, at + Vec2{0.0f, -1.0f});
        EXPECT_FALSE(s.match().lastFlickMade()) << panel;
    }
}

}  // namespace
