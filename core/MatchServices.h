// What a match asks of the rest of the game beyond its scene: reporting results to the backend,
// and the ads and music around it. The app lends both (registry().find<IMatchResults>()); a match
// without them still plays and only logs what it could not do.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tiltaro::core {

// A finished match as the backend stores it; scores as whole-number text.
struct MatchResult {
    std::string player1;
    std::string player2;
    std::string winner;
    std::string player1Score;
    std::string player2Score;
};

class IMatchResults {
public:
    virtual ~IMatchResults() = default;
    virtual void increaseRating(const std::string& playerId, int increment) = 0;
    // A random match (the bot match counts as one).
    virtual void storeMatch(const MatchResult& result) = 0;
    // A match between friends or a rematch.
    virtual void storeFriendlyMatch(const MatchResult& result) = 0;
};

// The signed-in player's proof of its account for the room service, asked of tiltaro-web right
// before an online match goes to its room. `done` gets the proof, or "" when none could be had
// (the match is then played and not counted); it runs only while `owner` lives.
class IRoomAccess {
public:
    virtual ~IRoomAccess() = default;
    virtual void fetchAccountProof(const std::string& playerId, std::weak_ptr<void> owner,
                                   std::function<void(std::string proof)> done) = 0;
};

class IMatchPresentation {
public:
    virtual ~IMatchPresentation() = default;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    // The full-screen ad; when it closes, fails or is not ready, the match flow's CloseVideoAd.
    virtual void showInterstitial() = 0;
    virtual void requestInterstitial() = 0;
    // The menu's music gives way to the classroom.
    virtual void fadeOutMenuMusic() = 0;
};

}  // namespace tiltaro::core
