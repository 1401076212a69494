// The match manager's dressing of the desk: the classroom, who plays whom (names, flag, badge,
// skins and the rating at stake), the start of the match, the collectible and the info pop-ups.
#include <algorithm>
#include <cmath>

#include "core/HandSkin.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "online/ConnectionManager.h"
#include "online/DeskEnds.h"
#include "online/NetCatalogue.h"
#include "online/StoredNumbers.h"
#include "online/keeperFaceMouse.h"
#include "online/networkGameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

constexpr float kPromptSeconds = 1.0f;
constexpr float kOvertimePromptSeconds = 1.5f;
constexpr float kInfoSeconds = 2.0f;
constexpr float kBatteryFrameTime = 0.3f;
constexpr size_t kLongestName = 40;
// Ratings run from 0 to a few thousand; anything far outside is not a rating.
constexpr int kLargestRating = 1'000'000;

void setText(Text* t, const std::string& s) {
    if (t) t->setText(s);
}

// Twelve digits at most keep the value well inside a long long, so the std::stoll in
// SetOpponentName cannot throw on text from the other phone. The empty string is refused
// explicitly, because all_of is true for no characters.
bool allDigits(const std::string& s) {
    return !s.empty() && s.size() <= 12 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A country name as the flag list spells it: letters, spaces, hyphens, dots and apostrophes.
bool plainCountry(const std::string& s) {
    // An empty name passes, since all_of holds for no characters. SetPlayerAttributes counts on
    // this: a player without a published country gets the unknown flag and an empty caption, not
    // an error in the log.
    return s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' ||
                      c == '.' || c == '\'' || c == '(' || c == ')' || c == ',';
           });
}

}  // namespace

// The roll is rounded before it is compared: 49.4 becomes 49 and gives classroom 1, 49.5 becomes
// 50 and gives classroom 2. The result is stored because matchStart reads it back from the
// preferences when the master client sends its classroom.
void networkGameManager::SetClassroomVisual() {
    const long roll = std::lround(random().rangeFloat(0.0f, 100.0f));
    RandomClass = roll < 50 ? 1 : 2;
    showClassroom(RandomClass);
    app().prefs().setInt("classroom", RandomClass);
}

// Shared by this phone's own roll and by the master client's choice. It leaves the preference
// alone, so a classroom received over the network is shown but not stored.
// networkPowerUpController reads currentClass to pick its accent.
void networkGameManager::showClassroom(int classroom) {
    currentClass = classroom;
    if (Classroom) Classroom->setSprite(core::classroomResource(classroom));
    if (DeskOverlay) DeskOverlay->setSprite(core::deskResource(classroom));
    const Color accent = core::ToColor(classroom == 2 ? "FDBB30" : "5E5E9A");
    if (TimeBoard) TimeBoard->color = accent;
}

// The number comes from the other phone and goes into resource names, so only 1 and 2 are let
// through. On 0 or 3 the desk keeps the classroom it already shows.
void networkGameManager::ChangeDeskColor(int colorIndex) {
    if (colorIndex != 1 && colorIndex != 2) {
        log().error("Classroom " + std::to_string(colorIndex) +
                    " from the master client does not exist; ignored.");
        return;
    }
    showClassroom(colorIndex);
}

// Tells the other phone who plays here, then dresses the desk from what the players have
// published. The opponent's name, id and level do not come from those properties but arrive
// separately through SetOpponentName.
void networkGameManager::matchStart() {
    setActive(OpponentCard, true);
    if (ownPowerUpSlider) setActive(&ownPowerUpSlider->gameObject(), true);
    if (opponentPowerUpSlider) setActive(&opponentPowerUpSlider->gameObject(), true);
    if (view_) net::send(*view_, rpc::SetOpponentName, myName, myId, myLevel);
    goPrompt();
    SetPlayerAttributes();
    opponentNameSet = true;
    if (auto* matchmaking = ConnectionManager::Instance(app())) matchmaking->SignalMatchStart();
    // Only the master client sends its classroom, so one roll decides for both phones and they do
    // not swap desks.
    if (master() && view_)
        net::send(*view_, rpc::ChangeDeskColor, app().prefs().getInt("classroom"));
}

// Sets no timer of its own. goPrompt and overtimePrompt schedule HidePrompt themselves, while
// CloseVideoAd leaves its waiting text standing until another prompt replaces it.
void networkGameManager::setPrompt(const std::string& text) {
    if (!WaitingPrompt) return;
    WaitingPrompt->setText(text);
    setActive(&WaitingPrompt->gameObject(), true);
}

// Opens a first match and a rematch alike. HidePrompt is named by a string, so renaming that
// method means changing the text here and in overtimePrompt.
void networkGameManager::goPrompt() {
    setPrompt("GO!!");
    invoke("HidePrompt", kPromptSeconds);
    if (Clatter) Clatter->play();
}

void networkGameManager::overtimePrompt() {
    goldenGoalPrompted = true;
    setPrompt("Score to win!");
    invoke("HidePrompt", kOvertimePromptSeconds);
}

// Each value from the other phone is checked by itself, so a bad level does not cost the name or
// the id. A level of "12" shows as 12, "0" shows as 1, and "-3" is logged and leaves the label
// empty.
void networkGameManager::SetOpponentName(const std::string& name, const std::string& id,
                                         const std::string& level) {
    opponentName = name.size() > kLongestName ? name.substr(0, kLongestName) : name;
    if (allDigits(id)) {
        opponentId = id;
    } else {
        log().error("The opponent's id \"" + id +
                    "\" is not an account id; counting it as a guest's.");
        // StoreMatch sends the same "0" when no id has arrived at all, so both cases are reported
        // to the backend alike.
        opponentId = "0";
    }
    if (allDigits(level)) {
        // A guest publishes level 0; the ladder starts at level 1, where the bot match shows guests
        // too.
        setText(OpponentLevel, std::to_string(std::max(1LL, std::stoll(level))));
    } else {
        log().error("The opponent's level \"" + level + "\" is not a level; not shown.");
        setText(OpponentLevel, "");
    }
    setText(OpponentNameText, opponentName);
}

// The life token is kept beside the pointer so that dressHand can tell whether the hand still
// exists before touching it. Registering a player number again replaces the earlier hand.
void networkGameManager::registerHand(int player, GameObject& hand) {
    hands_[player] = {&hand, hand.lifeToken()};
    dressHand(player);
}

// The hand of a player, and the keeper at that player's goal, in the player's published skin.
void networkGameManager::dressHand(int player) {
    if (!app().hasNetwork()) return;
    const NetPlayer* p = app().network().player(player);
    if (!p) return;
    const std::string text = p->text(playerkey::Skin).value_or("");
    auto skin = core::parseSkin(text);
    if (!skin) {
        log().error("Player " + std::to_string(player) + " publishes skin \"" + text +
                    "\"; showing skin 1.");
        skin = 1;
    }
    // A hand that is not registered yet, or is already destroyed, is passed over, but the keeper
    // below is still dressed. registerHand calls this method again when the hand appears.
    auto it = hands_.find(player);
    if (it != hands_.end() && !it->second.second.expired())
        if (auto* sprite = it->second.first->getComponent<SpriteRenderer>())
            sprite->setSprite(core::handResource(*skin));
    // The keeper is found by desk end, not by player number. The local player's keeper stands at
    // this phone's own end and the other player's at the opposite one: with own at Bottom, the
    // opponent's is at Top.
    const DeskEnd own = ownEnd(app());
    const DeskEnd end =
        p->isLocal ? own : (own == DeskEnd::Bottom ? DeskEnd::Top : DeskEnd::Bottom);
    if (auto* keeper = keeperFaceMouse::at(app(), end))
        if (auto* finger = keeper->gameObject().getComponent<SpriteRenderer>())
            finger->setSprite(core::fingerResource(*skin));
}

void networkGameManager::SetPlayerAttributes() {
    if (!app().hasNetwork()) return;
    const NetPlayer* opponent = nullptr;
    for (const NetPlayer& p : app().network().players()) {
        dressHand(p.number);
        // Looked up again by number instead of keeping the address of p, which would dangle after
        // the loop if players() returned a copy.
        if (!p.isLocal) opponent = app().network().player(p.number);
    }
    // A guest sees the unknown flag and the badge of league 0 whatever the opponent has published.
    // The rating at stake is not worked out either; StoreMatch returns before using it when the
    // player is not registered.
    if (!registered()) {
        if (OpponentFlag) OpponentFlag->setSprite("flagsrounded/hqx");
        if (OpponentBadge) OpponentBadge->setSprite(core::leagueBadgeResource(0));
        setText(CountryText, "");
        return;
    }
    if (!opponent) return;
    const std::string country = opponent->text(playerkey::Country).value_or("");
    if (plainCountry(country)) {
        if (OpponentFlag)
            OpponentFlag->setSprite(country.empty() ? "flagsrounded/hqx"
                                                    : core::flagResource(country));
        setText(CountryText, country);
    } else {
        log().error("The opponent's country is not a country name; showing the unknown flag.");
        if (OpponentFlag) OpponentFlag->setSprite("flagsrounded/hqx");
        setText(CountryText, "");
    }
    int league = publishedWholeNumber(opponent->text(playerkey::LeagueType).value_or(""),
                                      playerkey::LeagueType, log());
    // The league picks a badge sprite and a name, so it must lie in 0 to 6. A published 7 is
    // logged and shown as league 0.
    if (league < 0 || league > 6) {
        log().error("The opponent's league " + std::to_string(league) +
                    " does not exist; counting it as 0.");
        league = 0;
    }
    if (OpponentBadge) OpponentBadge->setSprite(core::leagueBadgeResource(league));
    setText(BadgeText, core::GetLeagueName(league));
    int rating = publishedWholeNumber(opponent->text(playerkey::Rating).value_or(""),
                                      playerkey::Rating, log());
    if (rating < 0 || rating > kLargestRating) {
        log().error("The opponent's rating " + std::to_string(rating) +
                    " is not a rating; counting it as 0.");
        rating = 0;
    }
    OpponentRating = static_cast<float>(rating);
    // A win is worth a fifth of the opponent's lead in rating, rounded down, and at least 5. With
    // 1200 here, an opponent at 1334 gives 134 / 5 = 26.8, so 26; one at 1210 gives 2, raised to
    // 5, and a weaker one gives 5 too. StoreMatch adds it after a win in random mode.
    RatingIncrease = std::floor(std::max((OpponentRating - myRating) / 5.0f, 5.0f));
}

void networkGameManager::ActivateCollectible(float x, float y) {
    if (std::fabs(x) > 2.6f || std::fabs(y) > 4.55f) {
        log().error("A collectible off the desk was asked for; not shown.");
        return;
    }
    if (!Collectible) return;
    Collectible->setActive(true);
    Collectible->transform().setPosition({x, y, -2.0f});
    // Taking the camera's rotation keeps the sprite upright on the screen whichever way this
    // phone's camera is turned.
    if (MainCamera) Collectible->transform().setRotation(MainCamera->transform().rotation());
    startTask(CollectibleAnimation());
    CollectibleTimer = 0.0f;
}

void networkGameManager::HideCollectible() {
    setActive(Collectible, false);
    CollectibleTimer = 0.0f;
}

// Whether the collectible is still shown is checked only after a full round of frames, so a hidden
// one keeps its animation until the round ends; with four frames a round takes 1.2 seconds. An
// empty Battery ends the task after one frame.
Task networkGameManager::CollectibleAnimation() {
    while (true) {
        for (const std::string& frame : Battery) {
            if (Collectible)
                if (auto* s = Collectible->getComponent<SpriteRenderer>()) s->setSprite(frame);
            co_await seconds(kBatteryFrameTime);
        }
        co_await nextFrame();
        if (!Collectible || !Collectible->activeSelf() || Battery.empty()) co_return;
    }
}

// Only ever shows the pop-up: a second press does not close it, as hiding is left to the delayed
// HideCountryInfo. ShowBadgeName works the same way.
void networkGameManager::ToggleCountryInfo() {
    setActive(WhatCountryIsThis, true);
    invoke("HideCountryInfo", kInfoSeconds);
}

void networkGameManager::ShowBadgeName() {
    setActive(WhatBadgeIsThis, true);
    invoke("HideBadgeInfo", kInfoSeconds);
}

}  // namespace tiltaro::online
