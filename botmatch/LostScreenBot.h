// The bot match's loss screen: final score, and the unchanged rating and level bar.
#pragma once

#include "botmatch/BotEndScreen.h"

namespace tiltaro::botmatch {

class LostScreenBot : public BotEndScreen {
public:
    AudioSource* LoseHorn = nullptr;

    // Not one of the screen's own fields; lets the scene reach it like the other components.
    static LostScreenBot* Instance(AppContext& app);

    void awake() override;

protected:
    AudioSource* horn() const override { return LoseHorn; }
};

}  // namespace tiltaro::botmatch
