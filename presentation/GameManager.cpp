/*
 * Asks the device for its resolution on waking, then carries the player name between the
 * preferences and the input field: start() fills the field from the stored name and ChangeName()
 * writes the field's text back under the same key.
 */
#include "presentation/GameManager.h"

#include "core/SceneIndex.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"

namespace tiltaro::presentation {

void GameManager::awake() {
    if (!app().hasDevice()) return;
    IDevice& device = app().device();
    device.setResolution(900, 1600, device.platform() == PlatformKind::Android);
}

void GameManager::start() {
    // With no name stored yet, the field keeps the text it already has.
    if (NameInput && app().prefs().hasKey("PlayerName"))
        NameInput->setText(app().prefs().getString("PlayerName"));
}

void GameManager::ChangeName() {
    if (NameInput) app().prefs().setString("PlayerName", NameInput->text);
}

void GameManager::LoadSinglePlayer() { app().loadScene(core::scene::kOnlineMatch); }

void GameManager::LoadMultiplayer() { app().loadScene(core::scene::kTutorial); }

}  // namespace tiltaro::presentation
