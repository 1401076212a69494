// The one object that talks to the advertising platform: a top banner and full-screen
// interstitials. Lives across scene loads; the newest copy (each menu load brings one) wins.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdsPlatform.h"
#include "platform/engine/Component.h"

namespace tiltaro::presentation {

class AdsManager : public Component {
public:
    std::shared_ptr<IBannerView> bannerView;
    std::shared_ptr<IInterstitial> interstitial;
    bool BannerHidden = true;

    static AdsManager* Instance(AppContext& app);

    void awake() override;
    void start() override;
    void onDestroy() override;

    void ShowBanner();
    void RefreshBanner();
    void HideBanner();
    void RequestInterstitial();
    void ShowVideo();
    void HideVideo();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnVideoFailedToLoad(const std::string& message);
    void HandleClosedVideo();

private:
    // An interstitial is on screen; only then does its failure hand control back to the match.
    bool videoShowing_ = false;
    void RequestBanner();
    // Hands control back to the match of the active scene.
    void afterAd();
};

}  // namespace tiltaro::presentation
