// The match manager's dressing of the desk: the classroom, who plays whom (names, flag, badge,
// skins and the rating at stake), the start of the match, the collectible and the info pop-ups.
#include <algorithm>
#include <cmath>

#include "core/HandSkin.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "match/view/Looks.h"
#include "online/DeskEnds.h"
#include "online/Matchmaking.h"
#include "online/NetCatalogue.h"
#include "online/OnlineKeeper.h"
#include "online/OnlineMatchManager.h"
#include "online/StoredNumbers.h"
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

// Delays in seconds handed to invoke(), which then runs the operation that clears or hides what
// was shown.
constexpr float kPromptSeconds = 1.0f;
constexpr float kOvertimePromptSeconds = 1.5f;
constexpr float kInfoSeconds = 2.0f;
constexpr size_t kLongestName = 40;
// Ratings run from 0 to a few thousand; anything far outside is not a rating.
constexpr int kLargestRating = 1'000'000;

// The 12-character cap bounds the value as well as the text: the largest, 999999999999, fits a
// long long, so the std::stoll in SetOpponentName cannot overflow. An empty string fails.
bool allDigits(const std::string& s) {
    return !s.empty() && s.size() <= 12 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A country name as the flag list spells it: letters, spaces, hyphens, dots and apostrophes.
bool plainCountry(const std::string& s) {
    // An empty string passes, since all_of holds for no characters; readOpponent counts on that to
    // tell "no country given" from a malformed one. Digits, slashes and underscores fail, so they
    // never reach the flag's resource name.
    return s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' ||
                      c == '.' || c == '\'' || c == '(' || c == ')' || c == ',';
           });
}

}  // namespace

void OnlineMatchManager::setClassroomVisual() {
    // Rounding gives a whole number from 0 to 100, and 0 to 49 picks classroom 1. A draw of 49.4
    // becomes 49 and shows classroom 1; 49.6 becomes 50 and shows classroom 2.
    const long roll = std::lround(random().rangeFloat(0.0f, 100.0f));
    const int classroom = roll < 50 ? 1 : 2;
    showClassroom(classroom);
    // Stored because matchStart reads it back to tell the other phone which classroom the master
    // client drew.
    app().prefs().setInt("classroom", classroom);
}

void OnlineMatchManager::showClassroom(int classroom) {
    currentClass_ = classroom;
    match::dressClassroom(classroom, def_.classroom, def_.deskOverlay, def_.hud.gameClock);
}

void OnlineMatchManager::ChangeDeskColor(int colorIndex) {
    // The number comes from the other phone, so it is checked before use; on a bad one the desk
    // keeps the classroom it already shows.
    if (colorIndex != 1 && colorIndex != 2) {
        log().error("Classroom " + std::to_string(colorIndex) +
                    " from the master client does not exist; ignored.");
        return;
    }
    // Changes what is shown but leaves the "classroom" preference alone, which still holds this
    // phone's own draw.
    showClassroom(colorIndex);
}

// Reached from matchState, which runs every frame, once two players are in the room and the clock
// is above zero. opponentNameSet_ keeps it from running again until waitForAnotherOpponent clears
// the flag.
void OnlineMatchManager::matchStart() {
    match_->kickOff(match_->shooter());
    setActive(def_.opponentCard, true);
    // start() and waitForAnotherOpponent hide the card and the meters, so both have to be brought
    // back here.
    for (const match::MeterPieces* m : {&def_.hud.ownMeter, &def_.hud.opponentMeter})
        if (m->bar) setActive(&m->bar->gameObject(), true);
    if (view_) net::send(*view_, rpc::SetOpponentName, myName_, myId_, myLevel_);
    goPrompt();
    setPlayerAttributes();
    // Records that the start has run, whether or not the opponent's own SetOpponentName call has
    // arrived yet.
    opponentNameSet_ = true;
    if (auto* matchmaking = Matchmaking::Instance(app())) matchmaking->SignalMatchStart();
    // Each phone drew its own classroom in start(); sending the master client's draw alone makes
    // the two desks agree.
    if (master() && view_)
        net::send(*view_, rpc::ChangeDeskColor, app().prefs().getInt("classroom"));
}

void OnlineMatchManager::setPrompt(const std::string& text) {
    if (!def_.waitingPrompt) return;
    def_.waitingPrompt->setText(text);
    setActive(&def_.waitingPrompt->gameObject(), true);
}

// "GO!!" and "Score to win!" stand in the big prompt of every mode's display.
void OnlineMatchManager::goPrompt() {
    if (def_.waitingPrompt) setActive(&def_.waitingPrompt->gameObject(), false);
    setTextOn(def_.hud.bigPrompt, "GO!!");
    // The operation is registered by this name in awake() and empties the big prompt; the overtime
    // prompt shares it.
    invoke("HideGoPrompt", kPromptSeconds);
    if (def_.clatter) def_.clatter->play();
}

void OnlineMatchManager::overtimePrompt() {
    // matchState comes by every frame of a level overtime; this flag makes the prompt appear once.
    goldenGoalPrompted_ = true;
    setTextOn(def_.hud.bigPrompt, "Score to win!");
    invoke("HideGoPrompt", kOvertimePromptSeconds);
}

void OnlineMatchManager::SetOpponentName(const std::string& name, const std::string& id,
                                         const std::string& level) {
    // The name is kept in the member as well as shown, because update() writes opponentName_ to
    // the display every frame.
    opponentName_ = name.size() > kLongestName ? name.substr(0, kLongestName) : name;
    if (allDigits(id)) {
        opponentId_ = id;
    } else {
        log().error("The opponent's id \"" + id +
                    "\" is not an account id; counting it as a guest's.");
        opponentId_ = "0";
    }
    // Going through a number also drops leading zeros: "0" shows as 1, "007" as 7.
    if (allDigits(level)) {
        // A guest publishes level 0; the ladder starts at level 1, where the bot match shows guests
        // too.
        setTextOn(def_.hud.opponentLevel, std::to_string(std::max(1LL, std::stoll(level))));
    } else {
        log().error("The opponent's level \"" + level + "\" is not a level; not shown.");
        // Clears the text, so a level shown earlier does not stay beside this name.
        setTextOn(def_.hud.opponentLevel, "");
    }
    setTextOn(def_.hud.opponentName, opponentName_);
}

void OnlineMatchManager::registerHand(int player, GameObject& hand) {
    // The life token is kept beside the raw pointer so that dressHand can tell whether the hand
    // still exists before touching it. Registering again for the same player replaces the entry.
    hands_[player] = {&hand, hand.lifeToken()};
    dressHand(player);
}

// The hand of a player, and the keeper at that player's goal, in the player's published skin.
void OnlineMatchManager::dressHand(int player) {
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
    // A player whose hand is not registered yet, or is already gone, still gets the keeper dressed
    // below; registerHand calls this again when the hand comes.
    auto it = hands_.find(player);
    if (it != hands_.end() && !it->second.second.expired())
        if (auto* sprite = it->second.first->getComponent<SpriteRenderer>())
            sprite->setSprite(core::handResource(*skin));
    // Ends are relative to this phone: if its own end is Bottom, the local player's keeper is
    // looked up at Bottom and the opponent's at Top.
    const DeskEnd own = ownEnd(app());
    const DeskEnd end =
        p->isLocal ? own : (own == DeskEnd::Bottom ? DeskEnd::Top : DeskEnd::Bottom);
    if (auto* keeper = OnlineKeeper::at(app(), end))
        if (auto* finger = keeper->gameObject().getComponent<SpriteRenderer>())
            finger->setSprite(core::fingerResource(*skin));
}

void OnlineMatchManager::setPlayerAttributes() {
    if (!app().hasNetwork()) return;
    const NetPlayer* opponent = nullptr;
    for (const NetPlayer& p : app().network().players()) {
        dressHand(p.number);
        if (!p.isLocal) opponent = app().network().player(p.number);
    }
    // A guest on this phone sees the unknown flag and badge 0 whatever the opponent publishes, and
    // no rating gain is worked out.
    if (!registered()) {
        if (def_.hud.opponentFlag) def_.hud.opponentFlag->setSprite("flagsrounded/hqx");
        if (def_.hud.opponentBadge) def_.hud.opponentBadge->setSprite(core::leagueBadgeResource(0));
        setTextOn(def_.countryText, "");
        return;
    }
    if (opponent) readOpponent(*opponent);
}

// The opponent's flag, badge and rating as it publishes them, each checked.
void OnlineMatchManager::readOpponent(const NetPlayer& p) {
    const NetPlayer* opponent = &p;
    Image* flag = def_.hud.opponentFlag;
    const std::string country = opponent->text(playerkey::Country).value_or("");
    // Three outcomes: a valid name shows its flag, an empty one shows the unknown flag without an
    // error, and a malformed one shows it with an error and a blank country text.
    if (plainCountry(country)) {
        if (flag)
            flag->setSprite(country.empty() ? "flagsrounded/hqx" : core::flagResource(country));
        setTextOn(def_.countryText, country);
    } else {
        log().error("The opponent's country is not a country name; showing the unknown flag.");
        if (flag) flag->setSprite("flagsrounded/hqx");
        setTextOn(def_.countryText, "");
    }
    int league = publishedWholeNumber(opponent->text(playerkey::LeagueType).value_or(""),
                                      playerkey::LeagueType, log());
    // Leagues run from 0 to 6, and the number selects both badge and name, so a published 7 is
    // shown as league 0 in both.
    if (league < 0 || league > 6) {
        log().error("The opponent's league " + std::to_string(league) +
                    " does not exist; counting it as 0.");
        league = 0;
    }
    if (def_.hud.opponentBadge)
        def_.hud.opponentBadge->setSprite(core::leagueBadgeResource(league));
    setTextOn(def_.badgeText, core::GetLeagueName(league));
    int rating = publishedWholeNumber(opponent->text(playerkey::Rating).value_or(""),
                                      playerkey::Rating, log());
    // Checked before the gain is computed, so an absurd published rating cannot inflate what this
    // player stands to win.
    if (rating < 0 || rating > kLargestRating) {
        log().error("The opponent's rating " + std::to_string(rating) +
                    " is not a rating; counting it as 0.");
        rating = 0;
    }
    // Worked out from the opponent's rating and this player's own, then held for ratingGain(),
    // through which the shared views read it.
    ratingIncrease_ = match_->rules().ratingGain(static_cast<float>(rating), myRating_);
}

// On both phones: the master client's draw, from its own model or from its call.
void OnlineMatchManager::ActivateCollectible(float x, float y) {
    if (std::fabs(x) > 2.6f || std::fabs(y) > 4.55f) {
        log().error("A collectible off the desk was asked for; not shown.");
        return;
    }
    // The master client's model has already placed the collectible and caused this call; the other
    // phone's model learns of it here. If that raises collectibleShown there, nothing is sent
    // back, as that method sends from the master client alone.
    if (!master() && !match_->collectibleShown()) match_->showCollectible(x, y);
    GameObject* c = def_.collectible;
    if (!c) return;
    c->setActive(true);
    // The camera stands at z -10, so -2 brings the collectible nearer to it than objects at z 0.
    // Copying the camera's rotation keeps it upright on a phone whose view is turned.
    c->transform().setPosition({x, y, -2.0f});
    if (def_.camera) c->transform().setRotation(def_.camera->transform().rotation());
}

void OnlineMatchManager::HideCollectible() {
    // Picture and model are cleared together; otherwise collectibleShown() could stay true and the
    // next ActivateCollectible would skip the model.
    setActive(def_.collectible, false);
    match_->hideCollectible();
}

void OnlineMatchManager::ToggleCountryInfo() {
    setActive(def_.countryInfo, true);
    // Closing is left to the operation defined in awake(), two seconds later; the badge pop-up
    // works the same way.
    invoke("HideCountryInfo", kInfoSeconds);
}

void OnlineMatchManager::ShowBadgeName() {
    setActive(def_.badgeInfo, true);
    invoke("HideBadgeInfo", kInfoSeconds);
}

}  // namespace tiltaro::online
