/*
 * Passes what a match asks for through the core interfaces on to the backend client, the ads
 * manager and the menu music. Each adapter keeps only a reference to the app context and looks its
 * target up again on every call, so it holds no pointer that could go stale when a scene changes.
 * Match code finds the adapters in the registry by their interface type.
 */
#include "app/MatchServices.h"

#include <memory>

#include "backend/BackendClient.h"
#include "backend/RoomProof.h"
#include "core/MatchServices.h"
#include "platform/engine/AppContext.h"
#include "presentation/AdsManager.h"
#include "presentation/MenuMusic.h"

namespace tiltaro::app {

namespace {

// The backend client lives across scenes; each call finds the app's one.
class BackendResults : public core::IMatchResults {
public:
    explicit BackendResults(AppContext& app) : app_(app) {}

    void increaseRating(const std::string& playerId, int increment) override {
        backend::BackendClient::of(app_).increaseRating(playerId, increment);
    }
    void storeMatch(const core::MatchResult& r) override {
        backend::BackendClient::of(app_).storeMatch(r.player1, r.player2, r.winner, r.player1Score,
                                                    r.player2Score);
    }
    void storeFriendlyMatch(const core::MatchResult& r) override {
        backend::BackendClient::of(app_).storeFriendlyMatch(r.player1, r.player2, r.winner,
                                                            r.player1Score, r.player2Score);
    }

private:
    // Held by reference, so the context has to outlive the adapter.
    AppContext& app_;
};

class WebRoomAccess : public core::IRoomAccess {
public:
    explicit WebRoomAccess(AppContext& app) : app_(app) {}

    void fetchAccountProof(const std::string& playerId, std::weak_ptr<void> owner,
                           std::function<void(std::string)> done) override {
        // The weak owner keeps nothing alive; it only travels along with the request. The callback
        // is moved into the lambda, so it stays valid even if the answer comes after this method
        // has returned.
        backend::fetchRoomProof(app_, playerId, std::move(owner),
                                [done = std::move(done)](std::optional<backend::RoomProof> proof) {
                                    // A proof that could not be had arrives as an empty string, so
                                    // the match needs no backend type to notice the failure.
                                    done(proof ? proof->text : std::string());
                                });
    }

private:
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
        // Unlike a missing ads manager, missing menu music is passed over without a log entry.
        if (auto* music = presentation::MenuMusic::Instance(app_)) music->FadeOut();
    }

private:
    // All four ad methods go through here and do nothing on null, so a match without an ads
    // manager runs on and leaves one warning per request.
    presentation::AdsManager* ads() {
        auto* ads = presentation::AdsManager::Instance(app_);
        if (!ads) app_.log().warning("No ads manager in this match; no ad shown.");
        return ads;
    }
    AppContext& app_;
};

}  // namespace

// A host with a room access of its own has to install it before this call, because the registry is
// asked just once, here.
void installMatchServices(AppContext& app) {
    app.registry().install<core::IMatchResults>(std::make_unique<BackendResults>(app));
    app.registry().install<core::IMatchPresentation>(std::make_unique<AdsAndMusic>(app));
    // A host that signs proofs itself (the headless runner's in-process service) keeps its own.
    if (!app.registry().find<core::IRoomAccess>())
        app.registry().install<core::IRoomAccess>(std::make_unique<WebRoomAccess>(app));
}

}  // namespace tiltaro::app
