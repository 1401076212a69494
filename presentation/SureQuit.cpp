#include "presentation/SureQuit.h"

#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"

namespace tiltaro::presentation {

namespace {
constexpr int kMenuScene = 0;
}

void SureQuit::start() {
    if (SurePanel) SurePanel->setActive(false);
}

void SureQuit::QuitMatch() {
    if (SurePanel) SurePanel->setActive(true);
}

void SureQuit::NoSorry() {
    if (SurePanel) SurePanel->setActive(false);
}

void SureQuit::YesQuit() {
    // There is no realtime room to leave in the bot match; the way out is always the menu.
    app().loadScene(kMenuScene);
}

}  // namespace tiltaro::presentation
