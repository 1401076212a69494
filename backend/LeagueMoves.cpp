// The league tests the logged-in menu runs, the windows that announce a move up or down, and the
// reports of a move to the backend.
#include <algorithm>

#include "backend/BackendClient.h"
#include "backend/MenuController.h"
#include "backend/MenuWidgets.h"
#include "core/Rules.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

namespace {

// A league group number as the qualification and drop replies carry it.
bool isGroupNumber(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Handled for the app: the move must count even when the player has left the menu meanwhile.
void MenuController::reportLeagueMove(const webapi::Exchange<3>& exchange, const char* loggedText) {
    AppContext& a = app();
    IPreferences& prefs = a.prefs();
    const std::string_view script = exchange.script;
    BackendClient::of(a).send(
        exchange,
        {prefs.getString("id"), prefs.getString("league_type"), prefs.getString("league")}, {},
        [&a, script, loggedText](const WebReply& r) {
            if (!r.ok()) return;
            if (!isGroupNumber(r.body)) {
                a.log().error(std::string(script) + " reply is not a league group number");
                return;
            }
            a.prefs().setString("league", r.body);
            a.log().info(loggedText);
            if (MenuController* menu = Instance(a)) menu->refreshLeagueLabel();
        });
}

void MenuController::reportQualification() { reportLeagueMove(webapi::kQualify, "Qualified"); }

void MenuController::reportDrop() { reportLeagueMove(webapi::kDrop, "Dropped"); }

void MenuController::runLeagueTests() {
    IPreferences& prefs = app().prefs();
    const core::Vars& v = core::vars(app());
    auto number = [&](const char* key) { return core::parseIntOr(prefs.getString(key), 0); };
    int tier = number("league_type");
    const int wins = number("winstreak"), losses = number("losestreak"), level = number("level");
    if (wins >= tier + v.StreakForQualification && tier <= 5 && level >= 2 * tier + 2)
        moveUpALeague();
    tier = number("league_type");
    if (losses >= v.StreakForDrop - losses && tier >= 1) moveDownALeague();
}

void MenuController::moveUpALeague() {
    IPreferences& prefs = app().prefs();
    const int next = core::parseIntOr(prefs.getString("league_type"), 0) + 1;
    // The request carries the tier the player moves up to.
    prefs.setString("league_type", std::to_string(next));
    reportQualification();
    // One run moves one tier; the next move needs a new run (the service starts it again too).
    prefs.setString("winstreak", "0");
    setActive(QualifyWindow, true);
    setText(QualifyText, "You are qualified for " + core::GetLeagueName(next) + " league!");
}

void MenuController::moveDownALeague() {
    IPreferences& prefs = app().prefs();
    const int previous = core::parseIntOr(prefs.getString("league_type"), 0) - 1;
    // The request carries the tier the player leaves.
    reportDrop();
    prefs.setString("league_type", std::to_string(previous));
    prefs.setString("losestreak", "0");
    setActive(DropWindow, true);
    setText(DropText, "You have dropped to " + core::GetLeagueName(previous) + " league.");
}

void MenuController::closeLeagueMoveWindow() {
    setActive(QualifyWindow, false);
    setActive(DropWindow, false);
    showLoggedInMenu();
}

}  // namespace tiltaro::backend
