// The game's answers to what a match asks of the rest of it: results go to the backend client of
// the menu, banners and interstitials to the ads manager, and the menu's music fades out.
#pragma once

namespace tiltaro {
class AppContext;
}

namespace tiltaro::app {

// Installs both match services into the app context's registry.
void installMatchServices(AppContext& app);

}  // namespace tiltaro::app
