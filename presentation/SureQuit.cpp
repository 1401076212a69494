#include "presentation/SureQuit.h"

#include "core/MatchFlow.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"

namespace tiltaro::presentation {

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
    // The match lets go of what it holds (an online match its room); the menu follows in every
    // case.
    if (auto* match = app().registry().find<core::IMatchFlow>()) match->LeaveMatch();
    app().loadScene(core::scene::kMenu);
}

}  // namespace tiltaro::presentation
