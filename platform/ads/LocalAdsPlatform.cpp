#include "platform/ads/LocalAdsPlatform.h"

#include <chrono>

namespace tiltaro {

class LocalAdsPlatform::Interstitial : public IInterstitial, public std::enable_shared_from_this<Interstitial> {
public:
    enum class State { Idle, Loading, Loaded, Failed, Showing, Closed, Released };

    Interstitial(std::weak_ptr<LocalAdsPlatform*> platform, std::string unit)
        : platform_(std::move(platform)), unit_(std::move(unit)) {}

    void load() override {
        LocalAdsPlatform* p = platform();
        if (!p || state_ == State::Released || state_ == State::Showing) return;
        state_ = State::Loading;
        const bool available = p->options_.interstitialsAvailable;
        p->post([weak = weak_from_this(), available] {
            auto self = weak.lock();
            if (!self || self->state_ != State::Loading) return;
            if (available) {
                self->state_ = State::Loaded;
                if (self->onLoaded) self->onLoaded();
            } else {
                self->state_ = State::Failed;
                if (self->onFailedToLoad) self->onFailedToLoad(kNoInventory);
            }
        });
    }

    bool isLoaded() const override { return state_ == State::Loaded; }

    void show() override {
        LocalAdsPlatform* p = platform();
        if (!p) return;
        if (state_ != State::Loaded) {
            p->log_.warning("Ads: an interstitial for " + unit_ + " was shown before it loaded");
            return;
        }
        if (p->interstitialShowing()) {
            p->log_.warning("Ads: an interstitial is already on screen");
            return;
        }
        state_ = State::Showing;
        p->shown_ = weak_from_this();
        p->shownAt_ = p->now();
        p->closeRequested_ = false;
    }

    void release() override {
        if (LocalAdsPlatform* p = platform(); p && p->shown_.lock().get() == this) p->shown_.reset();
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

    void hide() override { hidden_ = true; }
    bool visible() const override { return loaded_ && !hidden_; }

private:
    std::weak_ptr<LocalAdsPlatform*> platform_;
    bool loaded_ = false;
    bool hidden_ = false;
};

LocalAdsPlatform::LocalAdsPlatform(Log& log, LocalAdsOptions options)
    : log_(log), options_(std::move(options)), self_(std::make_shared<LocalAdsPlatform*>(this)) {}

LocalAdsPlatform::~LocalAdsPlatform() = default;

double LocalAdsPlatform::now() const {
    if (options_.clock) return options_.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void LocalAdsPlatform::initialize(const std::string& appId) {
    initialized_ = true;
    log_.info("Ads: local provider (no ad network) for app " + appId);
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
    events_.clear();
    for (auto& e : events) e();

    if (auto shown = shown_.lock()) {
        if (closeRequested_ || now() - shownAt_ >= options_.shownSeconds) {
            shown_.reset();
            closeRequested_ = false;
            shown->close();
        }
    }
    std::erase_if(banners_, [](const auto& b) { return b.expired(); });
}

void LocalAdsPlatform::closeShown() {
    if (interstitialShowing()) closeRequested_ = true;
}

bool LocalAdsPlatform::interstitialShowing() const { return !shown_.expired(); }

bool LocalAdsPlatform::bannerVisible() const {
    for (const auto& b : banners_)
        if (auto banner = b.lock(); banner && banner->visible()) return true;
    return false;
}

}  // namespace tiltaro
