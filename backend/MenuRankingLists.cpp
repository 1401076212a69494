// The ranking panel with its league, country and global lists: one exchange per list, one row per
// player of the reply.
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

void MenuController::fetchLeagueList(std::string playerid, std::string league) {
    BackendClient::of(app()).send(
        webapi::kLeagueList, {std::move(playerid), std::move(league)}, life(),
        [this](const WebReply& r) { listReply(r, LeagueListScroll.get(), false); });
}

void MenuController::fetchCountryList(std::string playerid, std::string league, std::string country,
                                      std::string countryRanking) {
    BackendClient::of(app()).send(
        webapi::kCountryList,
        {std::move(playerid), std::move(league), std::move(country), std::move(countryRanking)},
        life(), [this](const WebReply& r) { listReply(r, CountryListScroll.get(), true); });
}

void MenuController::fetchGlobalList() {
    BackendClient::of(app()).send(webapi::kGlobalList, {}, life(), [this](const WebReply& r) {
        listReply(r, GlobalListScroll.get(), false);
    });
}

void MenuController::listReply(const WebReply& r, ScrollList* list, bool countryList) {
    if (r.outcome == WebOutcome::Unreadable) return;
    if (!r.ok()) {
        // Into the error line's text, without showing the line.
        if (Text* line = labelOf(ErrorText)) line->setText(r.message);
        return;
    }
    buildRows(list, *r.list, countryList);
}

void MenuController::openRankings() {
    setActive(LeagueList, true);
    setActive(TopListPanel, true);
    showLeagueList();
    click();
}

void MenuController::closeRankings() {
    clearLists();
    setActive(TopListPanel, false);
    click();
}

void MenuController::openList(const SceneRef<GameObject>& shown) {
    for (const SceneRef<GameObject>* list : {&LeagueList, &CountryList, &GlobalList})
        setActive(*list, list->get() == shown.get());
    click();
}

void MenuController::showLeagueList() {
    clearLists();
    IPreferences& prefs = app().prefs();
    fetchLeagueList(prefs.getString("id"), prefs.getString("league"));
    openList(LeagueList);
}

void MenuController::showCountryList() {
    clearLists();
    IPreferences& prefs = app().prefs();
    fetchCountryList(prefs.getString("id"), prefs.getString("league"), prefs.getString("country"),
                     prefs.getString("country_ranking"));
    openList(CountryList);
}

void MenuController::showGlobalList() {
    clearLists();
    fetchGlobalList();
    openList(GlobalList);
}

void MenuController::clearLists() {
    for (const SceneRef<ScrollList>* list :
         {&LeagueListScroll, &CountryListScroll, &GlobalListScroll})
        if (ScrollList* l = list->get()) l->clearRows();
}

void MenuController::buildRows(ScrollList* list, const TopList& rows, bool countryList) {
    if (!list) return;
    IPreferences& prefs = app().prefs();
    const std::string me = prefs.getString("username");
    int number =
        countryList ? std::max(1, core::parseIntOr(prefs.getString("country_ranking"), 0) - 24) : 1;
    for (const Player& p : rows.players) {
        GameObject& row = list->addRow();
        const auto& parts = row.children();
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
        if (p.username == me && !me.empty()) {
            for (size_t i = 0; i < 3; ++i)
                if (Text* t = text(i)) t->color = Color{1.0f, 0.0f, 0.0f, 1.0f};
        }
    }
}

void MenuController::toggleRatingAndRanks() {
    const bool ratingShown = isShown(rating_field);
    setActive(rating_field, !ratingShown);
    setActive(ranking_field, ratingShown);
}

}  // namespace tiltaro::backend
