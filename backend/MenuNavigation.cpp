// What is in front of the menu, and the back key: it closes the dialog in front or goes back one
// screen, as a phone's back button does.
#include "backend/MenuController.h"
#include "backend/MenuWidgets.h"
#include "platform/engine/AppContext.h"
#include "platform/input/Input.h"
#include "platform/ui/UiInput.h"

namespace tiltaro::backend {

// The object is kept as a SceneRef and asked again on each query, so an overlay whose reference
// has become empty counts as not shown.
void MenuController::addOverlay(std::string name, GameObject* root, std::function<void()> back) {
    SceneRef<GameObject> ref(root);
    addOverlay(
        std::move(name), [ref] { return isShown(ref); }, std::move(back));
}

void MenuController::addOverlay(std::string name, std::function<bool()> shown,
                                std::function<void()> back) {
    // Order matters: frontScreen and goBack walk this list from its end, so of two overlays shown
    // together the one added later is in front.
    overlays_.push_back({std::move(name), std::move(shown), std::move(back)});
}

// Unlike overlays, these are searched from the first added, and the first screen that is shown
// takes the key.
void MenuController::setBackAction(GameObject* screen, std::function<void()> back) {
    screenBacks_.emplace_back(screen, std::move(back));
}

std::string MenuController::frontScreen() const {
    if (isShown(SplashScreen)) return "splash";
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if (it->shown && it->shown()) return it->name;
    if (isShown(TopListPanel)) return "rankings";
    const std::pair<const SceneRef<GameObject>*, const char*> screens[] = {
        {&LoginForm, "login"},
        {&RegisterForm, "register"},
        {&LoggedIn, "menu"},
        {&GuestScreen, "guest"},
        {&ProfileScreen, "profile"},
        {&FriendGameScreen, "friend_match"},
        {&EditProfileScreen, "edit_profile"},
        {&ForgotPasswordScreen, "forgot_password"},
        {&ResetPasswordScreen, "reset_password"},
    };
    for (const auto& [screen, name] : screens)
        if (isShown(*screen)) return name;
    return "loading";
}

// Keeps the order of frontScreen (splash, overlays, rankings, screens), so the key acts on what
// that method reports. A change to one order needs the same change in the other.
void MenuController::goBack() {
    if (isShown(SplashScreen)) return;
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if (!it->shown || !it->shown()) continue;
        // An overlay without a back action still uses up the key, so nothing behind it reacts.
        if (it->back) it->back();
        return;
    }
    if (isShown(TopListPanel)) {
        closeRankings();
        return;
    }
    for (const auto& [screen, back] : screenBacks_) {
        if (!isShown(screen)) continue;
        if (back) back();
        return;
    }
    // "loading" is what frontScreen returns when it finds nothing else shown; cancelWaiting then
    // does nothing unless a login check is running.
    if (frontScreen() == "loading") cancelWaiting();
}

void MenuController::update() {
    for (const KeyEvent& k : app().input().keysThisFrame()) {
        if (k.key != KeyEvent::Key::Escape) continue;
        // A field being typed into takes the back key itself: it closes the keyboard first.
        if (app().service<UiInput>().focusedField()) return;
        // One press is handled per frame: a second Escape among the same frame's keys is dropped,
        // not applied to the screen just uncovered.
        goBack();
        return;
    }
}

}  // namespace tiltaro::backend
