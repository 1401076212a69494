/*
 * Shows emojis for both sides and hides them by delayed operations. Each side has its own
 * operation, so hiding one side leaves the other alone.
 */
#include "match/view/Emojis.h"

#include "platform/engine/AppContext.h"

namespace tiltaro::match {

Emojis* Emojis::Instance(AppContext& app) { return app.instance<Emojis>(); }

void Emojis::awake() {
    app().setInstance(this);
    // These names must equal the strings given to invoke() in send() and showOpponent().
    defineOperation("HideOwnEmojis", [this] { hideAll(def_.own); });
    defineOperation("HideOppoEmojis", [this] { hideAll(def_.opponent); });
}

void Emojis::onDestroy() {
    // Another Emojis may have registered since; its entry must stay.
    if (app().instance<Emojis>() == this) app().setInstance<Emojis>(nullptr);
}

void Emojis::toggle() {
    if (def_.panel) def_.panel->setActive(!def_.panel->activeSelf());
}

// Two emojis within a second both show; the first one's second hides both.
void Emojis::send(int emoji) {
    // Emojis count from 1 and the array from 0: emoji 8 is own[7].
    if (emoji < 1 || emoji > 8) return;
    setActive(def_.panel, false);
    setActive(def_.own[emoji - 1], true);
    invoke("HideOwnEmojis", kShownSeconds);
    if (def_.sent) def_.sent(emoji);
}

void Emojis::showOpponent(int emoji) {
    if (emoji < 1 || emoji > 8) return;
    setActive(def_.opponent[emoji - 1], true);
    invoke("HideOppoEmojis", kShownSeconds);
}

void Emojis::hideAll(const std::array<GameObject*, 8>& side) {
    for (GameObject* o : side) setActive(o, false);
}

}  // namespace tiltaro::match
