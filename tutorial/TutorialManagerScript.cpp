/*
 * Decides from the stored preferences which tutorial screens the menu opens with and whether the
 * player is to be reported as tutored. awake() makes these choices once; update() has work only
 * while a report waits for the account's id. The page methods and buttons all go through showPage,
 * which sets every page widget from the page number, so no state is left over from the page
 * before.
 */
#include "tutorial/TutorialManagerScript.h"

#include <array>

#include "core/ProfileStore.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::tutorial {

void TutorialManagerScript::awake() {
    IPreferences& prefs = app().prefs();
    // Read before the flag is overwritten below; the report and the choice of pages both depend on
    // the old value.
    const bool tutoredBefore = prefs.getString("tutored") == "1";
    if (!tutoredBefore && core::profile::isLoggedIn(prefs)) reportWaiting_ = !reportIfIdKnown();
    prefs.setString("tutored", "1");

    // The key's presence decides, not its value.
    if (prefs.hasKey("guesttutorial")) {
        setActive(GuestTutorialScreen, false);
    } else {
        prefs.setString("guesttutorial", "1");
        setActive(GuestTutorialScreen, true);
    }

    if (!core::profile::isLoggedIn(prefs)) return;
    if (!tutoredBefore)
        UserTutorial1();
    else
        setActive(UserTutorialScreen, false);
    if (LeagueText) LeagueText->setText("Wooden League #" + prefs.getString("league"));
}

void TutorialManagerScript::update() {
    if (!reportWaiting_) return;
    // A refused login check leaves a guest, who has nobody to report.
    if (!core::profile::isLoggedIn(app().prefs())) {
        reportWaiting_ = false;
        return;
    }
    // Tried again each frame until the id is stored.
    if (!reportIfIdKnown()) return;
    reportWaiting_ = false;
    // The reply that brought the id also copied the record's "tutored", which this report
    // supersedes.
    app().prefs().setString("tutored", "1");
}

bool TutorialManagerScript::reportIfIdKnown() {
    if (app().prefs().getString("id").empty()) return false;
    SetUserTutored();
    return true;
}

void TutorialManagerScript::SetUserTutored() {
    // Calling an empty std::function throws, hence the test. reportIfIdKnown returns true in
    // either case, so update() does not try again.
    if (reportTutored_)
        reportTutored_();
    else
        log().warning("Nobody to tell the backend that the player has been tutored.");
}

void TutorialManagerScript::CloseTutorialScreen() { setActive(GuestTutorialScreen, false); }

void TutorialManagerScript::UserTutorial1() { showPage(1); }
void TutorialManagerScript::UserTutorial2() { showPage(2); }
void TutorialManagerScript::UserTutorial3() { showPage(3); }

void TutorialManagerScript::Next() {
    // Nothing happens on page 3, just as Previous does nothing on page 1.
    if (activescreen == 1)
        UserTutorial2();
    else if (activescreen == 2)
        UserTutorial3();
}

void TutorialManagerScript::Previous() {
    if (activescreen == 3)
        UserTutorial2();
    else if (activescreen == 2)
        UserTutorial1();
}

void TutorialManagerScript::Done() { setActive(UserTutorialScreen, false); }

// Page 1 leaves the fourth cover open, page 2 the third, page 3 the first.
void TutorialManagerScript::showPage(int page) {
    activescreen = page;
    setActive(UserTutorialScreen, true);
    const std::array<GameObject*, 3> texts{Text1, Text2, Text3};
    // Pages count from 1 and the array from 0: page 2 shows texts[1], which is Text2.
    for (int i = 0; i < 3; ++i) setActive(texts[i], i + 1 == page);
    GameObject* open = page == 1 ? bg4 : page == 2 ? bg3 : bg1;
    for (GameObject* cover : {bg1, bg2, bg3, bg4}) setActive(cover, cover != open);
    setActive(PreviousButton, page != 1);
    setActive(NextButton, page != 3);
    setActive(DoneButton, page == 3);
}

}  // namespace tiltaro::tutorial
