// The menu's tutorial screens: the guide screen shown once per device, and for a signed-in player
// who has not been tutored the three pages that point out the menu, with the player's league line.
// It tells the backend the player has been tutored the first time it runs for them: at once when
// the account's id is stored, else as soon as the menu's login check stores it. A guest has no
// account to mark, so nothing is sent for one.
#pragma once

#include <array>
#include <functional>

#include "platform/engine/Component.h"

namespace tiltaro {
class Text;
}

namespace tiltaro::tutorial {

class MenuTutorial : public Component {
public:
    struct Def {
        GameObject* guide = nullptr;  // the guide screen, shown once per device
        GameObject* pages = nullptr;  // the three pages' screen
        std::array<GameObject*, 3> pageTexts{};
        // Covers of the menu, top to bottom as "bg1", "bg4", "bg3", "bg2"; each page shows three
        // and leaves one open.
        GameObject* bg1 = nullptr;
        GameObject* bg2 = nullptr;
        GameObject* bg3 = nullptr;
        GameObject* bg4 = nullptr;
        GameObject* previous = nullptr;
        GameObject* next = nullptr;
        GameObject* done = nullptr;
        Text* league = nullptr;
        // How the report reaches the backend.
        std::function<void()> reportTutored;
    };

    MenuTutorial() = default;
    explicit MenuTutorial(Def def) : def_(std::move(def)) {}

    // The page shown, 1 to 3.
    int page() const { return page_; }
    GameObject* guideScreen() const { return def_.guide; }
    GameObject* pagesScreen() const { return def_.pages; }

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

private:
    void showPage(int page);
    // Sends the report if the account's id is known; false while it is not yet.
    bool reportIfIdKnown();

    Def def_;
    int page_ = 1;
    bool reportWaiting_ = false;
};

}  // namespace tiltaro::tutorial
