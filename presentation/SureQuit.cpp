#include "presentation/SureQuit.h"

#include "core/MatchFlow.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"

namespace tiltaro::presentation {

void SureQuit::start() { setActive(def_.panel, false); }

void SureQuit::QuitMatch() { setActive(def_.panel, true); }

void SureQuit::NoSorry() { setActive(def_.panel, false); }

void SureQuit::YesQuit() {
    // The match lets go of what it holds (an online match its room); the menu follows in every
    // case.
    if (auto* match = app().registry().find<core::IMatchFlow>()) match->LeaveMatch();
    app().loadScene(core::scene::kMenu);
}

}  // namespace tiltaro::presentation
