// The guide finger of the tutorial match: a flick stroke up from the coin, repeated until the
// player has touched the coin, and a stroke from the coin to the energy, repeated until it is
// taken. The tutorial match starts the loops and sets the flags that stop them; a flag set in the
// middle of a stroke takes effect at its end.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::tutorial {

class TutorialManager : public Component {
public:
    static TutorialManager* Instance(AppContext& app);

    GameObject* Gesture = nullptr;  // the pointing-finger image
    float GestureDuration = 1.0f;   // seconds per stroke
    float ShootGestureFirstFloat = -3.4f, ShootGestureLastFloat = 0.76f;  // y of the flick stroke
    float coinx = 0, coiny = 0, coinz = 0;                       // where the energy stroke starts
    float collectiblex = 0, collectibley = 0, collectiblez = 0;  // and ends
    bool firstShotTaken = false;                                 // stops the flick loop
    bool EnergyGot = false;                                      // stops the energy loop

    void awake() override;
    void start() override;
    void onDestroy() override;

    void ShootTheBall();
    void Collect();

private:
    Task FlickLoop();
    Task EnergyLoop();
};

}  // namespace tiltaro::tutorial
