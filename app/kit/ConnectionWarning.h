// A scene's connection checker with its warning. While the connection is missing the warning lies
// across the ad strip at the top of the screen: no ad could load there then, so it is drawn over
// the house banner as well as over the scene, and it lets every press through.
#pragma once

namespace tiltaro {
class AppContext;
class GameObject;
}  // namespace tiltaro

namespace tiltaro::backend {
class InternetChecker;
}

namespace tiltaro::app::kit {

struct ConnectionCheck {
    GameObject* warning = nullptr;  // "NoInternet", hidden until the checker shows it
    backend::InternetChecker* checker = nullptr;
};

ConnectionCheck buildConnectionCheck(AppContext& app);

}  // namespace tiltaro::app::kit
