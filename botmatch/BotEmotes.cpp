/*
 * Turns goals into brief emotes. goalScored reads both sides' runs of goals, and SendSmiley picks
 * an emote and rolls for it. Showing and hiding go through operations that awake defines by name,
 * so that invoke can run them later. The match is borrowed from the match manager.
 */
#include "botmatch/BotEmotes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "botmatch/BotMatchManager.h"
#include "match/Match.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

namespace {

struct Mood {
    std::string_view name;
    std::vector<int> emotes;
};

const std::array<Mood, 3>& moods() {
    // Built once, so the begin() and end() that SendSmiley takes from two calls belong to the same
    // array.
    static const std::array<Mood, 3> table = {{
        {"happy", {1, 8, 7}},
        {"angry", {2, 4, 6}},
        {"teasing", {3, 5}},
    }};
    return table;
}

}  // namespace

void BotEmotes::awake() {
    defineOperation("HideSmiley", [this] { hideAll(); });
    for (int n = 1; n <= 8; ++n)
        defineOperation("ActivateSmiley" + std::to_string(n), [this, n] { show(n); });
    if (auto* manager = BotMatchManager::Instance(app())) {
        match_ = &manager->match();
        match_->subscribe(*this);
    }
}

void BotEmotes::onDestroy() {
    // The match lives inside the manager, so the pointer is used only while the manager is still
    // registered.
    if (match_ && BotMatchManager::Instance(app())) match_->unsubscribe(*this);
}

// Two or three goals in a row make the bot happy, more make it tease; the player's goals in a row
// make it angry.
void BotEmotes::goalScored(match::Side) {
    const int scored = match_->goalsInARow(match::Side::Opponent);
    const int conceded = match_->goalsInARow(match::Side::Own);
    // A first goal gives 20 percent, a second 40; teasing starts at 40 with the third. Anger
    // reaches 100 at five conceded.
    if (scored == 1 || scored == 2)
        SendSmiley("happy", 20.0f * static_cast<float>(scored));
    else if (scored >= 3)
        SendSmiley("teasing", 20.0f * static_cast<float>(scored - 1));
    if (conceded >= 1) SendSmiley("angry", 20.0f * static_cast<float>(conceded));
}

void BotEmotes::SendSmiley(std::string_view type, float probability) {
    auto mood = std::find_if(moods().begin(), moods().end(),
                             [type](const Mood& m) { return m.name == type; });
    if (mood == moods().end()) return;
    const float n = static_cast<float>(mood->emotes.size());
    // With three emotes the draw spans 0 to 2.9, so the last index gets a slightly narrower share
    // than the others.
    auto index = static_cast<size_t>(std::floor(random().rangeFloat(0.0f, n - 0.1f)));
    index = std::min(index, mood->emotes.size() - 1);
    // Stored before the roll, so lastPicked also tells an emote that is then not shown.
    picked_ = mood->emotes[index];
    if (probability > random().rangeFloat(0.0f, 100.0f))
        invoke("ActivateSmiley" + std::to_string(picked_), kDelay);
}

void BotEmotes::show(int emote) {
    if (emote >= 1 && emote <= 8) setActive(def_.emotes[emote - 1], true);
    // Counted from the showing: an emote is visible from 1.8 to 2.8 seconds after its goal.
    invoke("HideSmiley", kShown);
}

void BotEmotes::hideAll() {
    for (GameObject* e : def_.emotes) setActive(e, false);
}

}  // namespace tiltaro::botmatch
