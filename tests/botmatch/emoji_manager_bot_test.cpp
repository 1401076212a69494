/*
 * Drives the emoji manager through a bare app, without the match scene, by calling the handlers of
 * its buttons and then advancing frames of 1/60 s. A send closes the panel and shows one of eight
 * objects, which a timed hide switches off about a second later. The fixture wires the objects
 * into the manager before the first frame and keeps plain pointers to them, while the app owns
 * them.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "botmatch/EmojiManagerBot.h"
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
        // Pointers to the eight separate fields let one loop create, hide and assign the objects,
        // so `own[i]` always belongs to button i + 1.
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
    EmojiManagerBot& e = *emojis;
    const std::array<std::function<void()>, 8> buttons = {
        [&] { e.SendEmoji1Local(); }, [&] { e.SendEmoji2Local(); }, [&] { e.SendEmoji3Local(); },
        [&] { e.SendEmoji4Local(); }, [&] { e.SendEmoji5Local(); }, [&] { e.SendEmoji6Local(); },
        [&] { e.SendEmoji7Local(); }, [&] { e.SendEmoji8Local(); }};
    for (int i = 0; i < 8; ++i) {
        panel->setActive(true);
        buttons[i]();
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(own[i]->activeSelf()) << "button " << i + 1;
        EXPECT_EQ(shownCount(), 1);
        // 61 frames are just over one second, so the hide is due and the next button starts with
        // nothing shown.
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
    // The second emoji has been up for only 31 frames, about half a second, but the first one's
    // hide clears it too.
    frames(31);  // one second after the first
    EXPECT_EQ(shownCount(), 0);
}

}  // namespace
