// The house ads of the local advertising platform on screen: the banner strip across the top
// 150 px and the full-screen interstitial with its countdown and, once that has run out, its close
// button. Drawn above every other UI and kept across scene loads; while the interstitial shows it
// takes every press, so nothing under it can be tapped or flicked.
#pragma once

#include <memory>

#include "platform/engine/Component.h"

namespace tiltaro {

class AppContext;
class LocalAdsPlatform;
class Text;

class HouseAdOverlay : public Component {
public:
    static constexpr const char* kObjectName = "HouseAds";
    // Above every scene's UI: roots draw and take taps in this order.
    static constexpr int kDrawOrder = 1 << 20;

    std::weak_ptr<LocalAdsPlatform*> platform;
    GameObject* banner = nullptr;
    GameObject* interstitial = nullptr;
    GameObject* countdown = nullptr;
    Text* countdownText = nullptr;
    GameObject* closeButton = nullptr;

    void lateUpdate() override;
    // The close button's tap.
    void Close();
};

// Builds the overlay for `platform` unless the app context already has one.
HouseAdOverlay& ensureHouseAdOverlay(AppContext& app, LocalAdsPlatform& platform);

}  // namespace tiltaro
