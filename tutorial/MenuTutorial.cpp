/*
 * Chooses the tutorial screens when the menu starts and reports a newly tutored player. awake
 * reads the stored flags, marks them and opens the first page where due; if the account's id is
 * still missing, update retries each frame until it appears or the login is gone. The page buttons
 * all end in showPage, which sets the whole screen from the page number.
 */
#include "tutorial/MenuTutorial.h"

#include <array>

#include "core/ProfileStore.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::tutorial {

void MenuTutorial::awake() {
    IPreferences& prefs = app().prefs();
    // Read before the flag is overwritten below, since both the report and the choice of pages
    // depend on the old value.
    const bool tutoredBefore = prefs.getString("tutored") == "1";
    // Stays waiting only when signed in without a stored id.
    if (!tutoredBefore && core::profile::isLoggedIn(prefs)) reportWaiting_ = !reportIfIdKnown();
    prefs.setString("tutored", "1");

    if (prefs.hasKey("guesttutorial")) {
        setActive(def_.guide, false);
    } else {
        prefs.setString("guesttutorial", "1");
        setActive(def_.guide, true);
    }

    // Guests stop here: pages and league line are left as they were.
    if (!core::profile::isLoggedIn(prefs)) return;
    if (!tutoredBefore)
        UserTutorial1();
    else
        setActive(def_.pages, false);
    if (def_.league) def_.league->setText("Wooden League #" + prefs.getString("league"));
}

void MenuTutorial::update() {
    if (!reportWaiting_) return;
    // A refused login check leaves a guest, who has nobody to report.
    if (!core::profile::isLoggedIn(app().prefs())) {
        reportWaiting_ = false;
        return;
    }
    if (!reportIfIdKnown()) return;
    reportWaiting_ = false;
    // The reply that brought the id also copied the record's "tutored", which this report
    // supersedes.
    app().prefs().setString("tutored", "1");
}

bool MenuTutorial::reportIfIdKnown() {
    if (app().prefs().getString("id").empty()) return false;
    SetUserTutored();
    return true;
}

void MenuTutorial::SetUserTutored() {
    if (def_.reportTutored)
        def_.reportTutored();
    else
        log().warning("Nobody to tell the backend that the player has been tutored.");
}

void MenuTutorial::CloseTutorialScreen() { setActive(def_.guide, false); }

void MenuTutorial::UserTutorial1() { showPage(1); }
void MenuTutorial::UserTutorial2() { showPage(2); }
void MenuTutorial::UserTutorial3() { showPage(3); }

// Does nothing on page 3, as Previous does nothing on page 1.
void MenuTutorial::Next() {
    if (page_ == 1)
        UserTutorial2();
    else if (page_ == 2)
        UserTutorial3();
}

void MenuTutorial::Previous() {
    if (page_ == 3)
        UserTutorial2();
    else if (page_ == 2)
        UserTutorial1();
}

void MenuTutorial::Done() { setActive(def_.pages, false); }

// Page 1 leaves the fourth cover open, page 2 the third, page 3 the first.
void MenuTutorial::showPage(int page) {
    page_ = page;
    setActive(def_.pages, true);
    // Pages count from 1 and the array from 0, so page 2 shows pageTexts[1].
    for (int i = 0; i < 3; ++i) setActive(def_.pageTexts[i], i + 1 == page);
    GameObject* open = page == 1 ? def_.bg4 : page == 2 ? def_.bg3 : def_.bg1;
    for (GameObject* cover : {def_.bg1, def_.bg2, def_.bg3, def_.bg4})
        setActive(cover, cover != open);
    setActive(def_.previous, page != 1);
    setActive(def_.next, page != 3);
    setActive(def_.done, page == 3);
}

}  // namespace tiltaro::tutorial
