#include "app/MatchServices.h"

#include <memory>

#include "backend/WebCommunication.h"
#include "core/MatchServices.h"
#include "platform/engine/AppContext.h"
#include "presentation/AdsManager.h"
#include "presentation/MenuMusic.h"

namespace tiltaro::app {

namespace {

// The objects answering live across scenes and are replaced by each menu load, so every call
// looks for the current one.
class BackendResults : public core::IMatchResults {
public:
    explicit BackendResults(AppContext& app) : app_(app) {}

    void increaseRating(const std::string& playerId, int increment) override {
        if (auto* web = client()) web->IncreaseRating(playerId, increment);
    }
    void storeMatch(const core::MatchResult& r) override {
        if (auto* web = client())
            web->StoreMatch(r.player1, r.player2, r.winner, r.player1Score, r.player2Score);
    }
    void storeFriendlyMatch(const core::MatchResult& r) override {
        if (auto* web = client())
            web->StoreFriendlyMatch(r.player1, r.player2, r.winner, r.player1Score, r.player2Score);
    }

private:
    backend::WebCommunication* client() {
        auto* web = backend::WebCommunication::Instance(app_);
        if (!web) app_.log().warning("No backend client; the match result is not sent.");
        return web;
    }
    AppContext& app_;
};

class AdsAndMusic : public core::IMatchPresentation {
public:
    explicit AdsAndMusic(AppContext& app) : app_(app) {}

    void showBanner() override {
        if (auto* ads = this->ads()) ads->ShowBanner();
    }
    void hideBanner() override {
        if (auto* ads = this->ads()) ads->HideBanner();
    }
    void showInterstitial() override {
        if (auto* ads = this->ads()) ads->ShowVideo();
    }
    void requestInterstitial() override {
        if (auto* ads = this->ads()) ads->RequestInterstitial();
    }
    void fadeOutMenuMusic() override {
        if (auto* music = presentation::MenuMusic::Instance(app_)) music->FadeOut();
    }

private:
    presentation::AdsManager* ads() {
        auto* ads = presentation::AdsManager::Instance(app_);
        if (!ads) app_.log().warning("No ads manager in this match; no ad shown.");
        return ads;
    }
    AppContext& app_;
};

}  // namespace

void installMatchServices(AppContext& app) {
    app.registry().install<core::IMatchResults>(std::make_unique<BackendResults>(app));
    app.registry().install<core::IMatchPresentation>(std::make_unique<AdsAndMusic>(app));
}

}  // namespace tiltaro::app
