// The menu's play modes: the random match, single player, and friend play with a host code or a
// typed code. Each stores its mode for the match scene and loads it.
#include "backend/MenuCodes.h"
#include "backend/MenuController.h"
#include "backend/MenuWidgets.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"

namespace tiltaro::backend {

// The two fallbacks chain, so their order counts: with neither a tutorial nor an online scene,
// kTutorial becomes kOnlineMatch and then kBotMatch. The other way round, a missing tutorial could
// end in an online scene that does not exist.
void MenuController::loadPlayScene(int scene) {
    AppContext& a = app();
    if (scene == core::scene::kTutorial && !a.hasScene(scene)) scene = core::scene::kOnlineMatch;
    if (scene == core::scene::kOnlineMatch && !a.hasScene(scene)) {
        // Until online matches exist, every match is played against the bot.
        log().warning("No online match scene; playing against the bot");
        scene = core::scene::kBotMatch;
    }
    a.loadScene(scene);
}

void MenuController::playRandomMatch() {
    IPreferences& prefs = app().prefs();
    prefs.setString("randomHostJoin", "random");
    click();
    // Just the text "1" skips the tutorial; with other stored text the player gets the tutorial
    // first.
    loadPlayScene(prefs.getString("matchtutored") == "1" ? core::scene::kOnlineMatch
                                                         : core::scene::kTutorial);
}

void MenuController::replayTutorial() {
    app().prefs().setString("randomHostJoin", "random");
    click();
    loadPlayScene(core::scene::kTutorial);
}

// Writes no mode: randomHostJoin and room_name stay as they were last stored, and the match scene
// is loaded with those.
void MenuController::playStoredMode() {
    // Before the load: a load between frames takes this controller with its scene at once.
    click();
    loadPlayScene(core::scene::kOnlineMatch);
}

void MenuController::openFriendMatch() {
    // Friend play closes strictly above 99: a share of 99 still opens the screen, 99.5 shows the
    // prompt instead.
    if (core::vars(app()).PercentageOfBotMatches > 99.0f) {
        setActive(PlayFriendDisabledPrompt, true);
        click();
        return;
    }
    // A new code is drawn at each opening. The label is also where the code is kept: hosting,
    // copying and sharing read it back from there.
    setText(hostCode, randomCode(random(), 1111.0f, 9999.0f));
    showOnly(FriendGameScreen, true);
    click();
}

void MenuController::closeFriendMatchClosedPrompt() { setActive(PlayFriendDisabledPrompt, false); }

void MenuController::hostFriendMatch() {
    click();
    IPreferences& prefs = app().prefs();
    prefs.setString("randomHostJoin", "host");
    // This must be the code the player saw and passed on, so it comes from the label; without a
    // label the room name is empty.
    prefs.setString("room_name", hostCode ? hostCode->text : std::string());
    loadPlayScene(core::scene::kOnlineMatch);
}

void MenuController::copyHostCode() {
    const std::string code = hostCode ? hostCode->text : std::string();
    // hasDevice is asked first because the menu can run without a device. When there is none, or
    // copying fails, the code is shown as text for the player to pass on.
    if (app().hasDevice() && app().device().copyText(code))
        showStatus("Code " + code + " copied.", 2.0f);
    else
        showStatus("Tell your friend the code " + code + ".", 3.0f);
}

void MenuController::shareHostCode() {
    const std::string code = hostCode ? hostCode->text : std::string();
    const std::string text =
        "Play Tiltaro with me! Tap PLAY WITH A FRIEND and join with the code " + code + ".";
    // A failed share falls through to copying, which in turn falls back to showing the code, so
    // the player gets it one way or another.
    if (app().hasDevice() && app().device().shareText(text, "A Tiltaro match")) return;
    copyHostCode();
}

void MenuController::joinCodeDigit(char digit) {
    InputField* f = joinCode.get();
    // Codes have at most four digits: with "1234" in the field a further '5' is ignored, and so is
    // a character outside 0 to 9.
    if (!f || digit < '0' || digit > '9' || f->text.size() >= 4) return;
    f->setText(f->text + digit);
}

void MenuController::joinCodeBackspace() {
    InputField* f = joinCode.get();
    if (f && !f->text.empty()) f->setText(f->text.substr(0, f->text.size() - 1));
}

void MenuController::joinFriendMatch() {
    click();
    IPreferences& prefs = app().prefs();
    // Writes the same two keys as hostFriendMatch; the word "join" or "host" is what tells the two
    // sides apart.
    prefs.setString("randomHostJoin", "join");
    prefs.setString("room_name", fieldText(joinCode));
    loadPlayScene(core::scene::kOnlineMatch);
}

}  // namespace tiltaro::backend
