// An advertising platform that never has an ad: every banner and interstitial fails to load at
// the next poll with kNoFill. For tests of the ways the game goes on without ads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsPlatform.h"

namespace tiltaro {

class FailingAdsPlatform : public IAdsPlatform {
public:
    static constexpr const char* kNoFill = "No ad inventory";

    FailingAdsPlatform();
    ~FailingAdsPlatform() override;

    void initialize(const std::string& appId) override;
    std::shared_ptr<IInterstitial> createInterstitial(const std::string& unitId) override;
    std::shared_ptr<IBannerView> createBanner(const std::string& unitId) override;
    void poll() override;

    bool initialized() const { return initialized_; }
    int failuresReported() const { return failures_; }

private:
    class Interstitial;
    class Banner;

    void post(std::function<void()> event) { events_.push_back(std::move(event)); }

    bool initialized_ = false;
    int failures_ = 0;
    std::vector<std::function<void()>> events_;
    // Ads may outlive the platform; they check this before posting.
    std::shared_ptr<FailingAdsPlatform*> self_;
};

}  // namespace tiltaro
