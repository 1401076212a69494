#include <gtest/gtest.h>

#include "platform/ads/LocalAdsPlatform.h"

namespace tiltaro {
namespace {

class LocalAdsTest : public ::testing::Test {
protected:
    std::shared_ptr<IInterstitial> requestInterstitial(LocalAdsPlatform& ads) {
        auto ad = ads.createInterstitial("unit/interstitial");
        ad->onLoaded = [this] { events.push_back("interstitial loaded"); };
        ad->onFailedToLoad = [this](const std::string& m) { events.push_back("interstitial failed: " + m); };
        ad->onClosed = [this] { events.push_back("interstitial closed"); };
        ad->load();
        return ad;
    }
    std::shared_ptr<IBannerView> requestBanner(LocalAdsPlatform& ads) {
        auto banner = ads.createBanner("unit/banner");
        banner->load();
        // The game attaches banner handlers after the load call.
        banner->onLoaded = [this] { events.push_back("banner loaded"); };
        banner->onFailedToLoad = [this](const std::string& m) { events.push_back("banner failed: " + m); };
        return banner;
    }

    double clock = 100.0;
    Log log;
    std::vector<std::string> events;
};

TEST_F(LocalAdsTest, WithoutInventoryInterstitialsFailAndBannersLoadOnTheNextPoll) {
    LocalAdsPlatform ads(log);
    ads.initialize("pub-0000000000000000~0000000000");
    auto ad = requestInterstitial(ads);
    auto banner = requestBanner(ads);
    EXPECT_TRUE(events.empty()) << "nothing happens outside poll()";
    EXPECT_FALSE(banner->visible());

    ads.poll();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial failed: No ad inventory", "banner loaded"}));
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_TRUE(banner->visible());
    banner->hide();
    EXPECT_FALSE(banner->visible());
    EXPECT_FALSE(ads.bannerVisible());

    ad->show();  // not loaded: nothing is shown and nothing is reported
    ads.poll();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_FALSE(ads.interstitialShowing());
}

TEST_F(LocalAdsTest, RequestsMadeByAHandlerAnswerOnTheFollowingPoll) {
    LocalAdsPlatform ads(log);
    std::shared_ptr<IBannerView> banner;
    auto ad = ads.createInterstitial("unit/interstitial");
    ad->onFailedToLoad = [&](const std::string&) {
        events.push_back("interstitial failed");
        banner = requestBanner(ads);
    };
    ad->load();
    ads.poll();
    EXPECT_EQ(events, std::vector<std::string>{"interstitial failed"});
    ads.poll();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial failed", "banner loaded"}));
}

TEST_F(LocalAdsTest, AvailableInterstitialShowsUntilItsTimeIsUpThenCloses) {
    LocalAdsPlatform ads(log, {.interstitialsAvailable = true, .shownSeconds = 5.0, .clock = [this] { return clock; }});
    auto ad = requestInterstitial(ads);
    ads.poll();
    ASSERT_TRUE(ad->isLoaded());

    ad->show();
    EXPECT_TRUE(ads.interstitialShowing());
    EXPECT_FALSE(ad->isLoaded()) << "an interstitial is shown once";
    clock += 4.9;
    ads.poll();
    EXPECT_EQ(events, std::vector<std::string>{"interstitial loaded"});
    clock += 0.1;
    ads.poll();
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial loaded", "interstitial closed"}));
    EXPECT_FALSE(ads.interstitialShowing());
    ads.poll();
    EXPECT_EQ(events.size(), 2u) << "closed is reported once";
}

TEST_F(LocalAdsTest, ClosingOnDemandReportsAtTheNextPoll) {
    LocalAdsPlatform ads(log, {.interstitialsAvailable = true, .shownSeconds = 60.0, .clock = [this] { return clock; }});
    auto ad = requestInterstitial(ads);
    ads.poll();
    ad->show();
    ads.closeShown();
    EXPECT_EQ(events, std::vector<std::string>{"interstitial loaded"});
    ads.poll();
    EXPECT_EQ(events.back(), "interstitial closed");
}

TEST_F(LocalAdsTest, ReleasedOrDroppedAdsReportNothing) {
    LocalAdsOptions options;
    options.interstitialsAvailable = true;
    LocalAdsPlatform ads(log, options);
    auto released = requestInterstitial(ads);
    released->release();
    requestInterstitial(ads);  // dropped by its requester at once
    requestBanner(ads);
    ads.poll();
    EXPECT_TRUE(events.empty());
}

TEST_F(LocalAdsTest, AdsOutlivingThePlatformAreHarmless) {
    std::shared_ptr<IInterstitial> ad;
    std::shared_ptr<IBannerView> banner;
    {
        LocalAdsPlatform ads(log);
        ad = requestInterstitial(ads);
        banner = requestBanner(ads);
    }
    ad->load();
    ad->show();
    ad->release();
    banner->load();
    banner->hide();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace tiltaro
