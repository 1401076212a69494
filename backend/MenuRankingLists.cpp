// The ranking panel with its league, country and global lists: one exchange per list, one row per
// player of the reply, a panel over a list that is loading, failed or empty, and the player's own
// row pinned under it.
#include <algorithm>

#include "backend/BackendClient.h"
#include "backend/MenuController.h"
#include "backend/MenuWidgets.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/ScrollList.h"

namespace tiltaro::backend {

namespace {

constexpr Color kOwnRowColor{1.0f, 0.0f, 0.0f, 1.0f};

// The stored rank each list numbers the player by when the list does not hold them.
const char* const kStoredRank[] = {"league_ranking", "country_ranking", "global_ranking"};

// Rank, name and rating, and the picture: the flag, or for the country list the league badge
// (whose row hides the ring behind a flag).
void fillRow(GameObject& row, int number, const Player& p, bool countryList, bool own) {
    // Parts are found by position: 0 rank, 1 name, 2 rating, 3 picture, 4 ring. A row with fewer
    // children is filled as far as it goes, since text() gives null past the end and setText skips
    // null. Reordering the children of the row breaks this.
    const auto& parts = row.children();
    auto text = [&](size_t i) { return i < parts.size() ? labelOf(parts[i]) : nullptr; };
    // A number of 0 or less means the rank is not known and shows as "-".
    setText(text(0), number > 0 ? std::to_string(number) : "-");
    setText(text(1), p.username);
    setText(text(2), p.rating);
    if (parts.size() > 3) {
        if (Image* image = parts[3]->getComponent<Image>())
            image->setSprite(countryList ? "leagues/" + p.league_type
                                         : core::flagResource(p.country));
    }
    if (countryList && parts.size() > 4) parts[4]->setActive(false);
    if (own)
        for (size_t i = 0; i < 3; ++i)
            if (Text* t = text(i)) t->color = kOwnRowColor;
}

// The country list starts 24 rows above the player's country rank.
int firstRowNumber(const IPreferences& prefs, bool countryList) {
    // With a country rank of 100 the first row is number 76; with rank 10 the sum is -14 and is
    // raised to 1. A rank that cannot be read counts as 0 and also gives 1.
    return countryList ? std::max(1, core::parseIntOr(prefs.getString("country_ranking"), 0) - 24)
                       : 1;
}

}  // namespace

// The array is indexed by ListKind, so its order must follow the enumerators, as must kStoredRank
// and the table in reloadList.
ScrollList* MenuController::rowsOf(ListKind kind) const {
    const SceneRef<ScrollList>* lists[] = {&LeagueListScroll, &CountryListScroll,
                                           &GlobalListScroll};
    return lists[kind]->get();
}

void MenuController::fetchLeagueList(std::string playerid, std::string league) {
    // Each list counts its own requests, so asking for another list does not void this reply. The
    // lambda keeps the number it was sent with, and listReply compares it with the latest.
    const uint64_t request = ++listRequest_[kLeagueList];
    BackendClient::of(app()).send(
        webapi::kLeagueList, {std::move(playerid), std::move(league)}, life(),
        [this, request](const WebReply& r) { listReply(r, kLeagueList, request); },
        BackendClient::kScreenWait);
}

void MenuController::fetchCountryList(std::string playerid, std::string league, std::string country,
                                      std::string countryRanking) {
    const uint64_t request = ++listRequest_[kCountryList];
    BackendClient::of(app()).send(
        webapi::kCountryList,
        {std::move(playerid), std::move(league), std::move(country), std::move(countryRanking)},
        life(), [this, request](const WebReply& r) { listReply(r, kCountryList, request); },
        BackendClient::kScreenWait);
}

void MenuController::fetchGlobalList() {
    const uint64_t request = ++listRequest_[kGlobalList];
    BackendClient::of(app()).send(
        webapi::kGlobalList, {}, life(),
        [this, request](const WebReply& r) { listReply(r, kGlobalList, request); },
        BackendClient::kScreenWait);
}

// Clears and refills the rows even if the player has moved to another list meanwhile; openList has
// hidden this one by then, and the next clearLists empties it.
void MenuController::listReply(const WebReply& r, ListKind kind, uint64_t request) {
    // A newer request for the list is on its way: its answer fills it.
    if (request != listRequest_[kind]) return;
    if (!r.ok()) {
        showListState(kind, "Couldn't load the list. " + r.message, true);
        // The empty list makes pinOwnRow fall back to the stored values, so the player still sees
        // their own row when loading failed.
        pinOwnRow(kind, {});
        return;
    }
    // buildRows only appends, so the old rows must go first or a second answer would be added
    // below the first.
    if (ScrollList* rows = rowsOf(kind)) rows->clearRows();
    buildRows(kind, *r.list);
    pinOwnRow(kind, *r.list);
    if (r.list->players.empty())
        showListState(kind, "Nobody is listed here yet.", false);
    else
        setActive(ListState[kind], false);
}

// The retry button is offered for a failed exchange only; the loading and empty states pass false.
void MenuController::showListState(ListKind kind, const std::string& text, bool retry) {
    setText(ListStateText[kind], text);
    setActive(ListRetry[kind], retry);
    setActive(ListState[kind], true);
}

void MenuController::reloadList(ListKind kind) {
    click();
    const std::function<void()> show[] = {
        [this] { showLeagueList(); }, [this] { showCountryList(); }, [this] { showGlobalList(); }};
    // Retrying takes the same path as opening the list: clear, loading panel, new request. The new
    // request number also shuts out a late answer to the old one.
    show[kind]();
}

void MenuController::openRankings() {
    setActive(LeagueList, true);
    setActive(TopListPanel, true);
    showLeagueList();
    click();
}

void MenuController::closeRankings() {
    // Rows and pinned rows are emptied on closing, so the next opening does not start with old
    // entries.
    clearLists();
    setActive(TopListPanel, false);
    click();
}

void MenuController::openList(const SceneRef<GameObject>& shown) {
    // Turns on the list that is the same object as the one given and turns off the others in one
    // pass, so they are not shown together.
    for (const SceneRef<GameObject>* list : {&LeagueList, &CountryList, &GlobalList})
        setActive(*list, list->get() == shown.get());
    click();
}

void MenuController::showLeagueList() {
    clearLists();
    IPreferences& prefs = app().prefs();
    // The loading panel goes up before the request is sent; set afterwards, it could cover an
    // answer that had already arrived.
    showListState(kLeagueList, "Loading the list...", false);
    fetchLeagueList(prefs.getString("id"), prefs.getString("league"));
    openList(LeagueList);
}

void MenuController::showCountryList() {
    clearLists();
    IPreferences& prefs = app().prefs();
    showListState(kCountryList, "Loading the list...", false);
    // The stored country rank sent here is the one firstRowNumber later counts from. If it changed
    // between request and reply, the rows would be numbered from a different place than the one
    // asked for.
    fetchCountryList(prefs.getString("id"), prefs.getString("league"), prefs.getString("country"),
                     prefs.getString("country_ranking"));
    openList(CountryList);
}

void MenuController::showGlobalList() {
    clearLists();
    showListState(kGlobalList, "Loading the list...", false);
    fetchGlobalList();
    openList(GlobalList);
}

// Empties all three lists, not just the visible one, and hides their pinned rows until pinOwnRow
// shows one again.
void MenuController::clearLists() {
    for (ListKind kind : {kLeagueList, kCountryList, kGlobalList}) {
        if (ScrollList* l = rowsOf(kind)) l->clearRows();
        setActive(ListPinned[kind], false);
    }
}

void MenuController::buildRows(ListKind kind, const TopList& rows) {
    ScrollList* list = rowsOf(kind);
    if (!list) return;
    IPreferences& prefs = app().prefs();
    const std::string me = prefs.getString("username");
    const bool countryList = kind == kCountryList;
    int number = firstRowNumber(prefs, countryList);
    // Numbers follow the order of the reply, one up per row, with no regard to equal ratings. The
    // check for an empty name keeps a row without a username from being marked as the player's
    // when no name is stored.
    for (const Player& p : rows.players)
        fillRow(list->addRow(), number++, p, countryList, !me.empty() && p.username == me);
}

void MenuController::pinOwnRow(ListKind kind, const TopList& rows) {
    GameObject* pinned = ListPinned[kind].get();
    IPreferences& prefs = app().prefs();
    const std::string me = prefs.getString("username");
    // Without a stored name there is nobody to pin, and the row stays hidden as clearLists left
    // it.
    if (!pinned || me.empty()) return;
    const bool countryList = kind == kCountryList;
    auto it = std::find_if(rows.players.begin(), rows.players.end(),
                           [&](const Player& p) { return p.username == me; });
    Player own;
    int number = 0;
    if (it != rows.players.end()) {
        own = *it;
        // Gives the same number the player's row has in the list: with country rank 100 the first
        // row is 76, and a player found at index 24 gets 76 + 24 = 100.
        number = firstRowNumber(prefs, countryList) + int(it - rows.players.begin());
    } else {
        // Not in the list: only what fillRow reads is taken from the preferences. Country gives
        // the flag and league_type the badge, so both are needed whichever list this is.
        own.username = me;
        own.rating = prefs.getString("rating");
        own.country = prefs.getString("country");
        own.league_type = prefs.getString("league_type");
        // An unreadable stored rank becomes 0, which fillRow shows as "-".
        number = core::parseIntOr(prefs.getString(kStoredRank[kind]), 0);
    }
    // Passing false for own leaves the pinned row in its normal colours; only the row inside the
    // list is marked.
    fillRow(*pinned, number, own, countryList, false);
    pinned->setActive(true);
}

void MenuController::toggleRatingAndRanks() {
    // Read once before either change, because the first setActive alters what isShown would
    // answer. Both fields follow from it, so one is shown and the other hidden even if they
    // started out alike.
    const bool ratingShown = isShown(rating_field);
    setActive(rating_field, !ratingShown);
    setActive(ranking_field, ratingShown);
}

}  // namespace tiltaro::backend
