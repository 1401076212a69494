// The guide finger of the tutorial match: a flick stroke up from the coin, repeated until the
// player has touched the coin, and a stroke from the coin to the energy, repeated until it is
// taken. The lesson starts the loops and stops them; a stop in the middle of a stroke takes
// effect at its end.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro::tutorial {

class GuideFinger : public Component {
public:
    static constexpr float kStrokeSeconds = 1.0f;
    // The flick stroke's start and end, in y.
    static constexpr float kFlickFrom = -3.4f;
    static constexpr float kFlickTo = 0.76f;

    struct Def {
        GameObject* gesture = nullptr;  // the pointing-finger image
    };

    GuideFinger() = default;
    explicit GuideFinger(Def def) : def_(def) {}

    static GuideFinger* Instance(AppContext& app);

    void awake() override;
    void start() override;
    void onDestroy() override;

    // The flick strokes, from now until stopFlicks().
    void strokeFlicks();
    void stopFlicks() { flicksStopped_ = true; }
    bool flicksStopped() const { return flicksStopped_; }
    // The strokes from `from` to `to` (local positions), from now until stopEnergy().
    void strokeToEnergy(Vec3 from, Vec3 to);
    void stopEnergy() { energyStopped_ = true; }
    bool energyStopped() const { return energyStopped_; }
    Vec3 energyStrokeEnd() const { return energyTo_; }

private:
    Task FlickLoop();
    Task EnergyLoop();

    Def def_;
    bool flicksStopped_ = false;
    bool energyStopped_ = false;
    Vec3 energyFrom_{};
    Vec3 energyTo_{};
};

}  // namespace tiltaro::tutorial
