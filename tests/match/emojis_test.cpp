/*
 * Checks the emoji panel on a bare AppContext: sending shows one of eight own emojis, closes the
 * panel and passes the number on, while an opponent's emoji just shows on the other side. The
 * fixture wires the component to plain objects and records what it sends in `sent`. Time moves
 * through `frames`, in sixtieths of a second, so waiting out the second an emoji shows takes 61
 * ticks.
 */
#include "match/view/Emojis.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "platform/engine/AppContext.h"

namespace {

using namespace tiltaro;

class EmojiPanel : public ::testing::Test {
protected:
    void SetUp() override {
        panel = &app.createObject("SendEmojiPanel");
        panel->setActive(false);
        for (int i = 0; i < 8; ++i) {
            own[i] = &app.createObject("Emoji" + std::to_string(i + 1) + "Own");
            own[i]->setActive(false);
            opponent[i] = &app.createObject("Emoji" + std::to_string(i + 1) + "Oppo");
            opponent[i]->setActive(false);
        }
        emojis =
            &app.createObject("EmojiManager")
                 .addComponent<match::Emojis>(match::Emojis::Def{
                     .panel = panel, .own = own, .opponent = opponent, .sent = [this](int emoji) {
                         sent.push_back(emoji);
                     }});
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.tick(1.0f / 60.0f);
    }
    int shownCount() const {
        int n = 0;
        for (auto* o : own) n += o->activeSelf() ? 1 : 0;
        return n;
    }

    AppContext app;
    GameObject* panel = nullptr;
    match::Emojis* emojis = nullptr;
    std::array<GameObject*, 8> own{};
    std::array<GameObject*, 8> opponent{};
    std::vector<int> sent;
};

TEST_F(EmojiPanel, ToggleOpensAndClosesThePanel) {
    emojis->toggle();
    EXPECT_TRUE(panel->activeSelf());
    emojis->toggle();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(EmojiPanel, EachButtonShowsItsOwnEmojiAndClosesThePanel) {
    for (int i = 0; i < 8; ++i) {
        panel->setActive(true);
        // Buttons count from 1 and the arrays from 0, so send(3) must show own[2]. The panel is
        // opened anew in each round because the send before closed it.
        emojis->send(i + 1);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(own[i]->activeSelf()) << "button " << i + 1;
        EXPECT_EQ(shownCount(), 1);
        frames(61);
        EXPECT_EQ(shownCount(), 0);
    }
    EXPECT_EQ(sent, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "each goes on to the opponent";
}

TEST_F(EmojiPanel, TwoWithinASecondBothShowAndTheFirstHideHidesBoth) {
    emojis->send(2);
    frames(30);
    emojis->send(5);
    EXPECT_TRUE(own[1]->activeSelf());
    EXPECT_TRUE(own[4]->activeSelf());
    // 61 frames after the first emoji but 31 after the second: the second is cut short, since one
    // hide clears the whole side.
    frames(31);  // one second after the first
    EXPECT_EQ(shownCount(), 0);
}

TEST_F(EmojiPanel, TheOpponentsEmojiShowsOnItsSideForASecondAndOnlyThere) {
    emojis->showOpponent(7);
    EXPECT_TRUE(opponent[6]->activeSelf());
    EXPECT_EQ(shownCount(), 0);
    EXPECT_TRUE(sent.empty()) << "nothing goes back";
    frames(61);
    EXPECT_FALSE(opponent[6]->activeSelf());
    // 9 and 0 lie just outside 1 to 8: neither may show an emoji, and 0 must not be sent on.
    emojis->showOpponent(9);
    emojis->send(0);
    for (auto* o : opponent) EXPECT_FALSE(o->activeSelf());
    EXPECT_TRUE(sent.empty());
}

}  // namespace
