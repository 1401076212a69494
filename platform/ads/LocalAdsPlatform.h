// The advertising platform of builds without an ad network: house ads for the game itself, drawn
// by the game (HouseAdOverlay). A banner or an interstitial loads on the next poll. A shown
// interstitial covers the screen with a countdown, then a close button; the player's close is
// reported at the poll after the tap. Every handler runs from poll(), on the frame loop; the
// countdown runs on the frame loop's unscaled clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsPlatform.h"

namespace tiltaro {

class AppContext;

struct LocalAdsOptions {
    float countdownSeconds = 5.0f;  // before the interstitial can be closed
};

class LocalAdsPlatform : public IAdsPlatform {
public:
    explicit LocalAdsPlatform(AppContext& app, LocalAdsOptions options = {});
    ~LocalAdsPlatform() override;

    // Also puts the house ads on screen (once per app context).
    void initialize(const std::string& appId) override;
    std::shared_ptr<IInterstitial> createInterstitial(const std::string& unitId) override;
    std::shared_ptr<IBannerView> createBanner(const std::string& unitId) override;
    void poll() override;

    bool interstitialShowing() const;
    // Seconds until the interstitial on screen may be closed; 0 once its close button shows.
    float countdownLeft() const;
    // The player's close: honoured once the countdown is over, reported at the next poll.
    void closeShown();
    bool bannerVisible() const;
    bool initialized() const { return initialized_; }

    // What the overlay holds on to: null once the platform is gone.
    std::weak_ptr<LocalAdsPlatform*> handle() const { return self_; }

private:
    class Interstitial;
    class Banner;
    friend class Interstitial;
    friend class Banner;

    void post(std::function<void()> event) { events_.push_back(std::move(event)); }
    double now() const;

    AppContext& app_;
    LocalAdsOptions options_;
    bool initialized_ = false;
    std::vector<std::function<void()>> events_;
    std::vector<std::weak_ptr<Banner>> banners_;
    std::weak_ptr<Interstitial> shown_;
    double shownAt_ = 0.0;
    bool closeRequested_ = false;
    // Ad objects may outlive the platform; they check this before touching it.
    std::shared_ptr<LocalAdsPlatform*> self_;
};

}  // namespace tiltaro
