// The mobile advertising platform, told by kind: initialise, banners and interstitials with their
// events. Handlers are run on the frame loop (from poll()).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tiltaro {

class IInterstitial {
public:
    virtual ~IInterstitial() = default;
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailedToLoad;
    std::function<void()> onClosed;
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void release() = 0;
};

class IBannerView {
public:
    virtual ~IBannerView() = default;
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailedToLoad;
    virtual void load() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
};

class IAdsPlatform {
public:
    virtual ~IAdsPlatform() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<IInterstitial> createInterstitial(const std::string& unitId) = 0;
    // Standard banner size at the top of the screen.
    virtual std::shared_ptr<IBannerView> createBanner(const std::string& unitId) = 0;
    virtual void poll() = 0;
};

}  // namespace tiltaro
