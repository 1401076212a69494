#include "presentation/AdsManager.h"

#include "core/MatchFlow.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::presentation {

AdsManager* AdsManager::Instance(AppContext& app) { return app.instance<AdsManager>(); }

void AdsManager::awake() {
    app().setInstance(this);
    app().dontDestroyOnLoad(gameObject());
    // The copy brought along from an earlier menu load gives way to this one.
    for (GameObject* other : app().rootObjects())
        if (other != &gameObject() && other->name() == gameObject().name() && !other->isDestroyed())
            app().destroy(*other);
}

void AdsManager::onDestroy() {
    if (app().instance<AdsManager>() == this) app().setInstance<AdsManager>(nullptr);
}

void AdsManager::start() {
    BannerHidden = true;
    if (!app().hasAds()) {
        log().warning("AdsManager: no advertising platform");
        return;
    }
    app().ads().initialize(core::vars(app()).adsAppId);
    RequestInterstitial();
    RequestBanner();
}

void AdsManager::ShowBanner() {
    if (BannerHidden) RequestBanner();
}

void AdsManager::RefreshBanner() { RequestBanner(); }

void AdsManager::HideBanner() {
    BannerHidden = true;
    if (bannerView) bannerView->hide();
}

void AdsManager::RequestInterstitial() {
    if (!app().hasAds()) return;
    auto ad = app().ads().createInterstitial(core::vars(app()).adsInterstitialUnit);
    if (!ad) {
        log().error("AdsManager: the platform gave no interstitial");
        return;
    }
    // An old interstitial is never released, so its handlers may fire after this manager is gone.
    std::weak_ptr<void> life = gameObject().lifeToken();
    ad->onLoaded = [this, life] {
        if (!life.expired()) HandleOnAdLoaded();
    };
    ad->onFailedToLoad = [this, life](const std::string& message) {
        if (!life.expired()) HandleOnVideoFailedToLoad(message);
    };
    ad->onClosed = [this, life] {
        if (!life.expired()) HandleClosedVideo();
    };
    interstitial = ad;
    ad->load();
}

void AdsManager::RequestBanner() {
    if (!app().hasAds()) return;
    auto banner = app().ads().createBanner(core::vars(app()).adsBannerUnit);
    if (!banner) {
        log().error("AdsManager: the platform gave no banner");
        return;
    }
    // The banner it replaces would otherwise stay on screen where nothing can hide it any more.
    if (bannerView) bannerView->hide();
    bannerView = banner;
    banner->load();
    std::weak_ptr<void> life = gameObject().lifeToken();
    banner->onLoaded = [this, life] {
        if (!life.expired()) HandleOnAdLoaded();
    };
    banner->onFailedToLoad = [this, life](const std::string& message) {
        if (!life.expired()) HandleOnAdFailedToLoad(message);
    };
    BannerHidden = false;
}

void AdsManager::ShowVideo() {
    if (GameObject* ambience = app().findWithTag("ambientsounds")) ambience->setActive(false);
    if (bannerView) bannerView->hide();
    if (interstitial && interstitial->isLoaded()) {
        videoShowing_ = true;
        interstitial->show();
        return;
    }
    afterAd();
}

void AdsManager::HideVideo() {
    if (interstitial) interstitial->release();
}

void AdsManager::HandleOnAdLoaded() { log().warning("HandleAdLoaded event received"); }

void AdsManager::HandleOnAdFailedToLoad(const std::string& message) {
    log().warning("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsManager::HandleOnVideoFailedToLoad(const std::string&) {
    RequestBanner();
    // A load failure that arrives while nobody waits for an ad (say in the middle of a match) must
    // not end that match.
    if (!videoShowing_) return;
    videoShowing_ = false;
    afterAd();
}

void AdsManager::HandleClosedVideo() {
    videoShowing_ = false;
    RequestBanner();
    afterAd();
}

void AdsManager::afterAd() {
    // The match of the active scene, whichever mode it is; with no match there is nothing to do.
    if (auto* match = app().registry().find<core::IMatchFlow>()) match->CloseVideoAd();
}

}  // namespace tiltaro::presentation
