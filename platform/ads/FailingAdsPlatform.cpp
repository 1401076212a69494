/*
 * Answers each load() with a failure that is queued and delivered by poll(), so callers get their
 * callback later and not from inside load(). Ads reach the platform through a weak handle, and
 * queued events reach their ad through a weak pointer, so either side may be destroyed first.
 */
#include "platform/ads/FailingAdsPlatform.h"

namespace tiltaro {

class FailingAdsPlatform::Interstitial : public IInterstitial,
                                         public std::enable_shared_from_this<Interstitial> {
public:
    explicit Interstitial(std::weak_ptr<FailingAdsPlatform*> platform)
        : platform_(std::move(platform)) {}

    void load() override {
        auto p = platform_.lock();
        if (!p || released_) return;
        (*p)->post([weak = weak_from_this(), platform = *p] {
            // The ad may be gone or released by the time of the poll; then nothing is called or
            // counted. The platform can be a plain pointer, because the event waits in that
            // platform's own queue.
            auto self = weak.lock();
            if (!self || self->released_) return;
            ++platform->failures_;
            if (self->onFailedToLoad) self->onFailedToLoad(kNoFill);
        });
    }
    bool isLoaded() const override { return false; }
    void show() override {}
    void release() override {
        // Besides stopping queued failures, this drops the handlers and with them whatever they
        // captured.
        released_ = true;
        onLoaded = nullptr;
        onFailedToLoad = nullptr;
        onClosed = nullptr;
    }

private:
    std::weak_ptr<FailingAdsPlatform*> platform_;
    bool released_ = false;
};

class FailingAdsPlatform::Banner : public IBannerView, public std::enable_shared_from_this<Banner> {
public:
    explicit Banner(std::weak_ptr<FailingAdsPlatform*> platform) : platform_(std::move(platform)) {}

    void load() override {
        auto p = platform_.lock();
        if (!p) return;
        (*p)->post([weak = weak_from_this(), platform = *p] {
            auto self = weak.lock();
            if (!self) return;
            ++platform->failures_;
            if (self->onFailedToLoad) self->onFailedToLoad(kNoFill);
        });
    }
    void hide() override {}
    bool visible() const override { return false; }

private:
    std::weak_ptr<FailingAdsPlatform*> platform_;
};

FailingAdsPlatform::FailingAdsPlatform() : self_(std::make_shared<FailingAdsPlatform*>(this)) {}

FailingAdsPlatform::~FailingAdsPlatform() = default;

void FailingAdsPlatform::initialize(const std::string&) { initialized_ = true; }

std::shared_ptr<IInterstitial> FailingAdsPlatform::createInterstitial(const std::string&) {
    return std::make_shared<Interstitial>(self_);
}

std::shared_ptr<IBannerView> FailingAdsPlatform::createBanner(const std::string&) {
    return std::make_shared<Banner>(self_);
}

void FailingAdsPlatform::poll() {
    // The queue is taken out before it is run, because a handler may call load() again and append
    // to events_, which would invalidate the loop. That new failure waits for the next poll.
    auto events = std::move(events_);
    events_.clear();
    for (auto& e : events) e();
}

}  // namespace tiltaro
