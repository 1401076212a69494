// The advertising platform of builds without an ad network. Banners "load" on the next poll.
// Interstitials fail to load on the next poll with "No ad inventory", so the game goes straight on
// to what follows the ad; with `interstitialsAvailable` they load instead, and a shown one stands
// for a full-screen ad until `shownSeconds` have passed or closeShown() is called. Every handler
// runs from poll(), on the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsPlatform.h"
#include "platform/engine/Log.h"

namespace tiltaro {

struct LocalAdsOptions {
    bool interstitialsAvailable = false;
    double shownSeconds = 3.0;
    // Seconds on a monotonic clock; the steady clock when empty.
    std::function<double()> clock;
};

class LocalAdsPlatform : public IAdsPlatform {
public:
    static constexpr const char* kNoInventory = "No ad inventory";

    explicit LocalAdsPlatform(Log& log, LocalAdsOptions options = {});
    ~LocalAdsPlatform() override;

    void initialize(const std::string& appId) override;
    std::shared_ptr<IInterstitial> createInterstitial(const std::string& unitId) override;
    std::shared_ptr<IBannerView> createBanner(const std::string& unitId) override;
    void poll() override;

    // Ends the interstitial being shown, as if the player closed it; its handler runs at the next poll.
    void closeShown();
    // For a host that draws placeholders.
    bool interstitialShowing() const;
    bool bannerVisible() const;
    bool initialized() const { return initialized_; }

private:
    class Interstitial;
    class Banner;
    friend class Interstitial;
    friend class Banner;

    void post(std::function<void()> event) { events_.push_back(std::move(event)); }
    double now() const;

    Log& log_;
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
