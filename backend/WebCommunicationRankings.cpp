// The ranking panel with its league, country and global lists, and the league tests with the
// windows that announce a move up or down.
#include <algorithm>

#include "backend/MenuWidgets.h"
#include "backend/WebCommunication.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/ScrollList.h"

namespace tiltaro::backend {

// Shows the ranking lists and moves the player between leagues. Opening a list clears the old
// rows, sends the request and makes that list the visible one; buildRows turns a TopList into
// rows. The league tests compare the stored streaks and level with the rules, and a move changes
// the stored tier, sends a request and opens a window. Closing that window fills the whole
// logged-in menu again, which brings the new tier to its labels.
void WebCommunication::GetTopLists() {
    setActive(LeagueList, true);
    setActive(TopListPanel, true);
    GetLeagueListScreen();
    click();
}

void WebCommunication::ExitTopLists() {
    ClearAllLists();
    setActive(TopListPanel, false);
    click();
}

void WebCommunication::openList(const SceneRef<GameObject>& shown) {
    for (const SceneRef<GameObject>* list : {&LeagueList, &CountryList, &GlobalList})
        setActive(*list, list->get() == shown.get());
    click();
}

void WebCommunication::GetLeagueListScreen() {
    // buildRows appends to what the list already holds, so without this clearing a second opening
    // would show the old rows above the new ones.
    ClearAllLists();
    IPreferences& prefs = app().prefs();
    GetLeague(prefs.getString("id"), prefs.getString("league"));
    openList(LeagueList);
}

void WebCommunication::GetCountryListScreen() {
    ClearAllLists();
    IPreferences& prefs = app().prefs();
    GetCountry(prefs.getString("id"), prefs.getString("league"), prefs.getString("country"),
               prefs.getString("country_ranking"));
    openList(CountryList);
}

void WebCommunication::GetGlobalListScreen() {
    ClearAllLists();
    GetGlobal();
    openList(GlobalList);
}

void WebCommunication::ClearAllLists() {
    for (const SceneRef<ScrollList>* list :
         {&LeagueListScroll, &CountryListScroll, &GlobalListScroll})
        if (ScrollList* l = list->get()) l->clearRows();
}

void WebCommunication::buildRows(ScrollList* list, const TopList& rows, bool countryList) {
    if (!list) return;
    IPreferences& prefs = app().prefs();
    const std::string me = prefs.getString("username");
    // The country list is numbered from 24 places above the player's stored rank: rank 100 starts
    // at 76. Rank 10 would give -14, so the start is held at 1, as it is for a missing rank. The
    // other lists count from 1.
    int number =
        countryList ? std::max(1, core::parseIntOr(prefs.getString("country_ranking"), 0) - 24) : 1;
    for (const Player& p : rows.players) {
        GameObject& row = list->addRow();
        const auto& parts = row.children();
        // The order of the row's children is fixed: place, username, rating, then an image. The
        // checks on size let a row with fewer children pass without reading beyond the end.
        auto text = [&](size_t i) { return i < parts.size() ? labelOf(parts[i]) : nullptr; };
        setText(text(0), std::to_string(number++));
        setText(text(1), p.username);
        setText(text(2), p.rating);
        if (parts.size() > 3) {
            if (Image* image = parts[3]->getComponent<Image>())
                image->setSprite(countryList ? "leagues/" + p.league_type
                                             : core::flagResource(p.country));
        }
        if (countryList && parts.size() > 4) parts[4]->setActive(false);
        // The player's own row is coloured red. With no stored username nothing is marked, even if
        // a row has an empty name.
        if (p.username == me && !me.empty()) {
            for (size_t i = 0; i < 3; ++i)
                if (Text* t = text(i)) t->color = Color{1.0f, 0.0f, 0.0f, 1.0f};
        }
    }
}

void WebCommunication::SwitchRating() {
    // Read before either field changes, because both new states depend on it.
    const bool ratingShown = isShown(rating_field);
    setActive(rating_field, !ratingShown);
    setActive(ranking_field, ratingShown);
}

void WebCommunication::runLeagueTests() {
    IPreferences& prefs = app().prefs();
    const core::Vars& v = core::vars(app());
    auto number = [&](const char* key) { return core::parseIntOr(prefs.getString(key), 0); };
    int tier = number("league_type");
    const int wins = number("winstreak"), losses = number("losestreak"), level = number("level");
    // A move up needs a longer win streak and a higher level with each tier. From tier 2 it takes
    // StreakForQualification + 2 wins and level 6. Tier 5 is the last that can move up, so 6 is
    // the highest reached this way.
    if (wins >= tier + v.StreakForQualification && tier <= 5 && level >= 2 * tier + 2) Qualify();
    // Read again because Qualify may just have stored a higher tier.
    tier = number("league_type");
    if (losses >= v.StreakForDrop - losses && tier >= 1) DropLeague();
}

void WebCommunication::Qualify() {
    IPreferences& prefs = app().prefs();
    const int next = core::parseIntOr(prefs.getString("league_type"), 0) + 1;
    // The request carries the tier the player moves up to.
    prefs.setString("league_type", std::to_string(next));
    DoQualification();
    setActive(QualifyWindow, true);
    setText(QualifyText, "You are qualified for " + core::GetLeagueName(next) + " league!");
}

void WebCommunication::DropLeague() {
    IPreferences& prefs = app().prefs();
    const int previous = core::parseIntOr(prefs.getString("league_type"), 0) - 1;
    // The request carries the tier the player leaves.
    DoDrop();
    prefs.setString("league_type", std::to_string(previous));
    setActive(DropWindow, true);
    setText(DropText, "You have dropped to " + core::GetLeagueName(previous) + " league.");
}

void WebCommunication::CloseDropAndQualify() {
    setActive(QualifyWindow, false);
    setActive(DropWindow, false);
    // The tier changed after the league label was drawn, so the menu is filled again. This also
    // repeats the league tests on the streaks stored by then.
    SetMenuVariablesLoggedin();
}

}  // namespace tiltaro::backend
