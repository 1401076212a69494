// The menu's tutorial screens: the guide screen shown once per device, and for a signed-in player
// who has not been tutored the three pages that point out the menu, with the player's league line.
// It tells the backend the player has been tutored the first time it runs for them: at once when
// the account's id is stored, else as soon as the menu's login check stores it. A guest has no
// account to mark, so nothing is sent for one.
#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace tiltaro {
class Text;
}

namespace tiltaro::tutorial {

class TutorialManagerScript : public Component {
public:
    GameObject* GuestTutorialScreen = nullptr;
    GameObject* UserTutorialScreen = nullptr;
    GameObject* Text1 = nullptr;
    GameObject* Text2 = nullptr;
    GameObject* Text3 = nullptr;
    // Covers of the menu; each page shows three and leaves one open.
    GameObject* bg1 = nullptr;
    GameObject* bg2 = nullptr;
    GameObject* bg3 = nullptr;
    GameObject* bg4 = nullptr;
    GameObject* PreviousButton = nullptr;
    GameObject* NextButton = nullptr;
    GameObject* DoneButton = nullptr;
    Text* LeagueText = nullptr;
    int activescreen = 1;

    // The menu's start: which screens show, the league line, the report.
    void awake() override;
    // Sends the report once a fresh login or registration has brought the account's id.
    void update() override;

    void CloseTutorialScreen();
    void UserTutorial1();
    void UserTutorial2();
    void UserTutorial3();
    void Next();
    void Previous();
    void Done();
    void SetUserTutored();
    // How the report reaches the backend; the scene gives it.
    void reportTutoredBy(std::function<void()> report) { reportTutored_ = std::move(report); }

private:
    void showPage(int page);
    // Sends the report if the account's id is known; false while it is not yet.
    bool reportIfIdKnown();

    bool reportWaiting_ = false;
    std::function<void()> reportTutored_;
};

}  // namespace tiltaro::tutorial
