// The player's keeper in the bot match: turns toward the player's finger over the desk, at the
// keepers' turning speed, within the sectors the keeper aiming rule allows. The bot's frozen-
// keeper power-up holds it still for a turn.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Camera;
}

namespace tiltaro::match {
class Match;
}

namespace tiltaro::botmatch {

class PlayerKeeper : public Component {
public:
    struct Def {
        Camera* camera = nullptr;  // the app's main camera when unset
    };

    PlayerKeeper() = default;
    explicit PlayerKeeper(Def def) : def_(def) {}

    static PlayerKeeper* Instance(AppContext& app);

    float aim() const { return aci_; }
    bool frozen() const;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void turn();

    Def def_;
    const match::Match* match_ = nullptr;
    Vec3 keeperPos_{};
    float aci_ = 0.0f;
};

}  // namespace tiltaro::botmatch
