#include "botmatch/EmojiManagerBot.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/engine/AppContext.h"

namespace {

using namespace tiltaro;
using botmatch::EmojiManagerBot;

class EmojiPanel : public ::testing::Test {
protected:
    void SetUp() override {
        panel = &app.createObject("SendEmojiPanel");
        panel->setActive(false);
        emojis = &app.createObject("EmojiManager").addComponent<EmojiManagerBot>();
        emojis->SendEmojiPanel = panel;
        GameObject** fields[8] = {&emojis->Emoji1Own, &emojis->Emoji2Own, &emojis->Emoji3Own,
                                  &emojis->Emoji4Own, &emojis->Emoji5Own, &emojis->Emoji6Own,
                                  &emojis->Emoji7Own, &emojis->Emoji8Own};
        for (int i = 0; i < 8; ++i) {
            own[i] = &app.createObject("Emoji" + std::to_string(i + 1) + "Own");
            own[i]->setActive(false);
            *fields[i] = own[i];
        }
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
    EmojiManagerBot* emojis = nullptr;
    std::array<GameObject*, 8> own{};
};

TEST_F(EmojiPanel, ToggleOpensAndClosesThePanel) {
    emojis->ToggleEmojiPanel();
    EXPECT_TRUE(panel->activeSelf());
    emojis->ToggleEmojiPanel();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(EmojiPanel, EachButtonShowsItsOwnEmojiAndClosesThePanel) {
    using Send = void (EmojiManagerBot::*)();
    const Send buttons[8] = {&EmojiManagerBot::SendEmoji1Local, &EmojiManagerBot::SendEmoji2Local,
                             &EmojiManagerBot::SendEmoji3Local, &EmojiManagerBot::SendEmoji4Local,
                             &EmojiManagerBot::SendEmoji5Local, &EmojiManagerBot::SendEmoji6Local,
                             &EmojiManagerBot::SendEmoji7Local, &EmojiManagerBot::SendEmoji8Local};
    for (int i = 0; i < 8; ++i) {
        panel->setActive(true);
        (emojis->*buttons[i])();
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(own[i]->activeSelf()) << "button " << i + 1;
        EXPECT_EQ(shownCount(), 1);
        frames(61);
        EXPECT_EQ(shownCount(), 0);
    }
}

TEST_F(EmojiPanel, TwoWithinASecondBothShowAndTheFirstHideHidesBoth) {
    emojis->SendEmoji2Local();
    frames(30);
    emojis->SendEmoji5Local();
    EXPECT_TRUE(own[1]->activeSelf());
    EXPECT_TRUE(own[4]->activeSelf());
    frames(31);  // one second after the first
    EXPECT_EQ(shownCount(), 0);
}

}  // namespace
