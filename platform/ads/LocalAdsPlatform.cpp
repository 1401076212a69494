/*
 * Simulates ads on the frame loop: load() on an ad queues an event, poll() runs the queue, and
 * only then does the load handler hear of it. Ads reach the platform through a weak handle and the
 * platform holds them weakly too, so either side may be destroyed first. The interstitial on
 * screen is whatever shown_ points to: show() sets it, closeShown() only raises closeRequested_,
 * and the following poll() clears both and reports the close.
 */
#include "platform/ads/LocalAdsPlatform.h"

#include <algorithm>

#include "platform/ads/HouseAdOverlay.h"
#include "platform/engine/AppContext.h"

namespace tiltaro {

class LocalAdsPlatform::Interstitial : public IInterstitial,
                                       public std::enable_shared_from_this<Interstitial> {
public:
    // load() leads from Idle, Loaded or Closed to Loading. Released is final, since load() and
    // show() both refuse it.
    enum class State { Idle, Loading, Loaded, Showing, Closed, Released };

    Interstitial(std::weak_ptr<LocalAdsPlatform*> platform, std::string unit)
        : platform_(std::move(platform)), unit_(std::move(unit)) {}

    void load() override {
        LocalAdsPlatform* p = platform();
        if (!p || state_ == State::Released || state_ == State::Showing) return;
        state_ = State::Loading;
        // The event holds the ad weakly, so an ad dropped before the poll is skipped; the Loading
        // check does the same for one released meanwhile.
        p->post([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self || self->state_ != State::Loading) return;
            self->state_ = State::Loaded;
            if (self->onLoaded) self->onLoaded();
        });
    }

    bool isLoaded() const override { return state_ == State::Loaded; }

    void show() override {
        LocalAdsPlatform* p = platform();
        if (!p) return;
        if (state_ != State::Loaded) {
            p->app_.log().warning("Ads: an interstitial for " + unit_ +
                                  " was shown before it loaded");
            return;
        }
        if (p->interstitialShowing()) {
            p->app_.log().warning("Ads: an interstitial is already on screen");
            return;
        }
        state_ = State::Showing;
        // Held weakly: if the game drops its last reference, shown_ expires and
        // interstitialShowing() turns false without onClosed being called.
        p->shown_ = weak_from_this();
        p->shownAt_ = p->now();
        // A request left over from an ad dropped before its poll must not close this one.
        p->closeRequested_ = false;
    }

    void release() override {
        // Frees the screen only if this ad holds it; releasing another ad leaves the shown one
        // alone.
        if (LocalAdsPlatform* p = platform(); p && p->shown_.lock().get() == this)
            p->shown_.reset();
        state_ = State::Released;
        onLoaded = nullptr;
        onFailedToLoad = nullptr;
        onClosed = nullptr;
    }

    void close() {
        state_ = State::Closed;
        if (onClosed) onClosed();
    }

private:
    LocalAdsPlatform* platform() const {
        auto p = platform_.lock();
        return p ? *p : nullptr;
    }

    std::weak_ptr<LocalAdsPlatform*> platform_;
    std::string unit_;
    State state_ = State::Idle;
};

class LocalAdsPlatform::Banner : public IBannerView, public std::enable_shared_from_this<Banner> {
public:
    explicit Banner(std::weak_ptr<LocalAdsPlatform*> platform) : platform_(std::move(platform)) {}

    void load() override {
        auto p = platform_.lock();
        if (!p) return;
        (*p)->post([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            self->loaded_ = true;
            if (self->onLoaded) self->onLoaded();
        });
    }

    // Stays in force: a later load() sets loaded_ but leaves hidden_ alone, so the banner remains
    // invisible.
    void hide() override { hidden_ = true; }
    bool visible() const override { return loaded_ && !hidden_; }

private:
    std::weak_ptr<LocalAdsPlatform*> platform_;
    bool loaded_ = false;
    bool hidden_ = false;
};

LocalAdsPlatform::LocalAdsPlatform(AppContext& app, LocalAdsOptions options)
    : app_(app), options_(options), self_(std::make_shared<LocalAdsPlatform*>(this)) {}

LocalAdsPlatform::~LocalAdsPlatform() = default;

double LocalAdsPlatform::now() const { return app_.time().unscaledTime; }

void LocalAdsPlatform::initialize(const std::string& appId) {
    if (!initialized_) app_.log().info("Ads: house ads (no ad network) for app " + appId);
    initialized_ = true;
    ensureHouseAdOverlay(app_, *this);
}

std::shared_ptr<IInterstitial> LocalAdsPlatform::createInterstitial(const std::string& unitId) {
    return std::make_shared<Interstitial>(self_, unitId);
}

std::shared_ptr<IBannerView> LocalAdsPlatform::createBanner(const std::string& /*unitId*/) {
    auto banner = std::make_shared<Banner>(self_);
    banners_.push_back(banner);
    return banner;
}

void LocalAdsPlatform::poll() {
    // Handlers may request new ads; their events wait for the next poll.
    auto events = std::move(events_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before handlers
    // post into it.
    events_.clear();
    for (auto& e : events) e();

    // Both fields are reset before close() so that an onClosed handler can show the next ad at
    // once; the local shared_ptr keeps this one alive meanwhile.
    if (auto shown = shown_.lock(); shown && closeRequested_) {
        shown_.reset();
        closeRequested_ = false;
        shown->close();
    }
    std::erase_if(banners_, [](const auto& b) { return b.expired(); });
}

bool LocalAdsPlatform::interstitialShowing() const { return !shown_.expired(); }

float LocalAdsPlatform::countdownLeft() const {
    if (!interstitialShowing()) return 0.0f;
    // With a 5 s countdown and an ad shown at 12.0, this gives 3 at 14.0 and stays at 0 from 17.0
    // on.
    return std::max(0.0f, options_.countdownSeconds - static_cast<float>(now() - shownAt_));
}

void LocalAdsPlatform::closeShown() {
    if (!interstitialShowing()) return;
    if (countdownLeft() > 0.0f) {
        app_.log().warning("Ads: the interstitial cannot be closed before its countdown ends");
        return;
    }
    closeRequested_ = true;
}

bool LocalAdsPlatform::bannerVisible() const {
    for (const auto& b : banners_)
        if (auto banner = b.lock(); banner && banner->visible()) return true;
    return false;
}

}  // namespace tiltaro
