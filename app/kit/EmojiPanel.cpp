/*
 * Builds the emoji button, eight hidden bubbles for the player's own emojis and a hidden panel of
 * eight send buttons, all on the caller's canvas. The first button toggles match::Emojis, and the
 * panel's buttons send a number from 1 to 8 through it. The returned pointers are what the caller
 * needs to connect the panel and the bubbles to that component.
 */
#include "app/kit/EmojiPanel.h"

#include <string>

#include "app/kit/DeskLayout.h"
#include "app/kit/UiKit.h"
#include "match/view/Emojis.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

EmojiPanel buildEmojiPanel(AppContext& app, const EmojiPanelDef& def) {
    EmojiPanel into;
    const float s = desk::kButtonSize;
    button(app, {.box = {.name = "EmojiButton",
                         .parent = def.canvas,
                         .anchor = {0, 1},
                         .position = {20 + s / 2, -14 - s / 2},
                         .size = {s, s}},
                 .sprite = "ui/emoji_button",
                 .slice = 0.0f,
                 .click = def.click,
                 .onClick = [&app] {
                     // The instance is looked up at each press because the button exists before
                     // match::Emojis does; a press that finds none does nothing.
                     if (auto* e = match::Emojis::Instance(app)) e->toggle();
                 }});
    // The eight bubbles share one place, so two shown together would overlap. Slot i holds emoji i
    // + 1: ownBubbles[2] is "Emoji3Own" with the art emojis/3.
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i + 1);
        Image& bubble = plate(app, {.box = {.name = "Emoji" + n + "Own",
                                            .parent = def.canvas,
                                            .anchor = {0, 1},
                                            .position = {150, -250},
                                            .size = {150, 150}},
                                    .sprite = "ui/bubble_own",
                                    .catchesTaps = false});
        plate(app, {.box = {.name = "EmojiFace" + n,
                            .parent = &bubble.gameObject(),
                            .position = {0, -6},
                            .size = {104, 104}},
                    .sprite = "emojis/" + n,
                    .catchesTaps = false});
        bubble.gameObject().setActive(false);
        into.ownBubbles[i] = &bubble.gameObject();
    }
    Image& panel = plate(app, {.box = {.name = "SendEmojiPanel",
                                       .parent = def.canvas,
                                       .anchor = {0, 1},
                                       .position = {16, -150},
                                       .size = {456, 236},
                                       .pivot = {0, 1}},
                               .sprite = "ui/panel",
                               .slice = 32.0f});
    for (int i = 0; i < 8; ++i) {
        // Button centres in a grid of four columns and two rows: a margin of 20, half a button
        // (48), then steps of 104, which leave 8 between buttons. For i = 5 the column is 1 and
        // the row is 1, giving {172, 172}.
        const Vec2 pos{20 + 48 + (i % 4) * 104.0f, 20 + 48 + (i / 4) * 104.0f};
        // The click handler keeps its own copy of this number, since the loop is long over when a
        // button is pressed.
        const int emoji = i + 1;
        button(app, {.box = {.name = "SendEmoji" + std::to_string(emoji),
                             .parent = &panel.gameObject(),
                             .anchor = {0, 0},
                             .position = pos,
                             .size = {96, 96}},
                     .sprite = "emojis/" + std::to_string(emoji),
                     .slice = 0.0f,
                     .click = def.click,
                     .onClick = [&app, emoji] {
                         if (auto* e = match::Emojis::Instance(app)) e->send(emoji);
                     }});
    }
    panel.gameObject().setActive(false);
    into.panel = &panel.gameObject();
    return into;
}

}  // namespace tiltaro::app::kit
