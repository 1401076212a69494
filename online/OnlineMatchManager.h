// The online match on each of the two phones: the match model with the online rules, fed by this
// phone and by what the other phone sends (through the call gate); who plays whom, the clocks (the
// master client's clock wins every 5 seconds), the end of regular time settled by both phones,
// overtime, the end by an overtime goal or by the opponent leaving, the end screens, the win
// counter and streaks and the winner's report, the collectible and the classroom (both the master
// client's), and the rematch handshake and the ways out of a finished match.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MatchFlow.h"
#include "core/MatchRules.h"
#include "core/MatchState.h"
#include "match/Match.h"
#include "match/view/Hud.h"
#include "platform/engine/Component.h"
#include "platform/net/Network.h"

namespace tiltaro {
class AudioSource;
class Camera;
class Image;
class NetworkView;
struct NetPlayer;
class SpriteRenderer;
class Text;
}  // namespace tiltaro

namespace tiltaro::online {

class OnlineMatchManager : public Component,
                           public INetworkCallbacks,
                           public match::Host,
                           public match::Listener,
                           public core::IMatchFlow,
                           public core::IMatchState {
public:
    static constexpr int kLargestScore = 999;

    // What the scene gives the manager.
    struct Def {
        match::Hud hud;
        GameObject* opponentCard = nullptr;  // the opponent's name, level, flag and badge
        Text* myName = nullptr;
        GameObject* countryInfo = nullptr;  // pops up over the flag
        Text* countryText = nullptr;
        GameObject* badgeInfo = nullptr;  // pops up over the badge
        Text* badgeText = nullptr;
        GameObject* winScreen = nullptr;
        GameObject* lostScreen = nullptr;
        GameObject* winOptionals = nullptr;  // the rating parts, for a random match
        GameObject* lostOptionals = nullptr;
        Text* winScore = nullptr;
        GameObject* collectible = nullptr;
        GameObject* rematchScreen = nullptr;
        GameObject* declineButton = nullptr;
        Text* rematchButtonText = nullptr;
        Text* rematchPrompt = nullptr;
        GameObject* ambience = nullptr;
        SpriteRenderer* classroom = nullptr;
        SpriteRenderer* deskOverlay = nullptr;
        Text* waitingPrompt = nullptr;
        AudioSource* bell = nullptr;
        AudioSource* clatter = nullptr;
        Camera* camera = nullptr;
    };

    static OnlineMatchManager* Instance(AppContext& app);
    static match::Rules rules(const core::Vars& vars);

    // The scene creates the manager first and hands it its pieces before the scene wakes.
    void configure(Def def) { def_ = std::move(def); }

    match::Match& match() { return *match_; }
    const match::Match& match() const { return *match_; }
    // The match is being played: its clocks may run.
    bool matchIsOn() const { return matchIsOn_; }
    // Both clocks wait while the opponent is away, and while this phone is (its player sees no
    // clock run that the other phone's does not).
    bool timerPaused() const { return timerPaused_ || ownAbsence_; }
    void setTimerPaused(bool paused) { timerPaused_ = paused; }
    void setOwnAbsence(bool away) { ownAbsence_ = away; }
    // The rematch is agreed and the ads are on (no absence counts then).
    bool isRematch() const { return isRematch_; }
    bool opponentNameSet() const { return opponentNameSet_; }
    const std::string& myName() const { return myName_; }
    const std::string& opponentName() const { return opponentName_; }
    // The opponent's account id as it published it, "0" for a guest or a malformed id.
    const std::string& opponentId() const { return opponentId_; }
    int myScore() const { return match_->goals(match::Side::Own); }
    int oppoScore() const { return match_->goals(match::Side::Opponent); }
    float gameTime() const { return match_->rules().gameTime; }
    float timeCounter() const { return match_->gameClock(); }
    // A goal scored now goes on the score: before this phone's whistle, or in overtime.
    bool goalsCount() const;
    // The classroom on the desk, 1 or 2.
    int classroomShown() const { return currentClass_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // --- received calls (the call gate has admitted them) ---
    void SetOpponentName(const std::string& name, const std::string& id, const std::string& level);
    void ChangeDeskColor(int colorIndex);
    void CorrectTime(float time);
    void ResetShotClock();
    void SetOpponentScore(int score);
    // The coin's owner reported a goal in the opponent's turn: its count may rise by one.
    void opponentGoalReported();
    // A new turn: a goal's count that has not come by now belongs to no goal.
    void turnPassed() { opponentGoalReported_ = false; }
    // The other phone's regular time is over, with its count: its own score, then this phone's.
    // From the master client it settles the result.
    void TimeIsUp(int senderScore, int receiverScore);
    void ActivateCollectible(float x, float y);
    void HideCollectible();
    void StartRematch();
    void RematchDeclined();
    void StartTheRematch();

    // --- senders other components use ---
    void StartShotClockLocal();
    void StopShotClockLocal();
    void ResetShotClockLocal();
    void SetOpponentScoreLocal();
    void OpponentDisconnectedWin();

    // --- buttons ---
    void ToggleCountryInfo();
    void ShowBadgeName();
    void SendRematchOffer();
    void DeclineRematch();
    void exitToMenu();
    void NextMatch();
    void ActivateVideoAd();

    // The hand every player's phone placed for that player.
    void registerHand(int player, GameObject& hand);

    // --- core::IMatchFlow ---
    void CloseVideoAd() override;
    void LeaveMatch() override;

    // --- INetworkCallbacks: the room service's word on the match's ticket ---
    void onServiceNotice(int code, const std::string& message) override;

    // The winner's report waits for the room service to say the match counts.
    bool reportWaitsForTicket() const { return reportWaits_; }

    // --- match::Host ---
    void after(float seconds, match::Timer timer, match::Side side) override;
    bool connected() const override;
    bool decidesCollectible() const override { return master(); }

    // --- match::Listener ---
    void collectibleShown(float x, float y) override;
    void shotClockRanOut(match::Side shooter) override;
    void matchFinished(bool ownWin) override;

    // --- core::IMatchState ---
    float goals(core::Side side) const override;
    core::Side shooter() const override;
    bool overtime() const override { return match_->overtime(); }
    bool finished() const override;
    float ratingGain() const override { return ratingIncrease_; }
    // The online meters arm their power-up without a reel.
    bool powerUpWaiting(core::Side) const override { return false; }
    const std::string& powerUpName(core::Side side) const override;

private:
    void bindCalls();
    void setInitialMatchParameters();
    void correctObjectStates();
    void setClassroomVisual();
    void showClassroom(int classroom);
    void matchState(size_t players);
    void matchStart();
    void setPlayerAttributes();
    void readOpponent(const NetPlayer& opponent);
    void dressHand(int player);
    void goPrompt();
    void overtimePrompt();
    void endByTime();
    void endWithGoldenGoal();
    void storeMatch();
    void sendReport();
    // Tells the room service how this phone saw the match end, once a match.
    void reportResult();
    void finalWhistle();
    void showClocks(bool shooter);
    void openingZoom(float dt);
    void correctTheOtherClock(float dt);
    bool leftBeforeTheStart() const;
    void waitForAnotherOpponent();
    void rematchTexts();
    Task ReadyRoutine();
    void startRematchLocal();
    void startTheRematchLocal();
    void leaveRoomAndDisconnect();
    void setPrompt(const std::string& text);
    void showEndScreen(bool won);
    bool inRoom() const;
    bool master() const;
    bool registered() const;
    bool randomMode() const;

    Def def_;
    std::optional<core::MatchRandom> random_;
    std::optional<match::Match> match_;
    NetworkView* view_ = nullptr;
    std::map<int, std::pair<GameObject*, std::weak_ptr<void>>> hands_;

    std::string myName_, myLevel_ = "0", myId_ = "0";
    float myRating_ = 0.0f;
    std::string opponentName_, opponentId_;
    float ratingIncrease_ = 0.0f;
    int cachedWins_ = 0;
    int currentClass_ = 1;
    bool opponentNameSet_ = false;
    bool matchIsOn_ = false;
    bool timerPaused_ = false;
    bool ownAbsence_ = false;
    bool turnSwitched_ = false;
    bool goldenGoalPrompted_ = false;
    bool endrituals_ = false;
    bool bellrang_ = false;
    bool matchStored_ = false;
    bool resultReported_ = false;
    bool reportWaits_ = false;
    NetSubscription subscription_;
    bool disconnectWin_ = false;
    // The opening zoom.
    bool transition_ = true;
    float zoomElapsed_ = 0.0f;
    float zoomToSize_ = 6.1f;
    float zoomToX_ = 0.0f;
    float correctTimeCounter_ = 0.0f;
    // The end of regular time: this phone's clock has run out; the other phone's has (the master
    // client hears it); both phones count the same scores and may end or go to overtime.
    bool whistleBlown_ = false;
    bool opponentWhistled_ = false;
    bool regularTimeSettled_ = false;
    // The coin's owner reported the opponent's goal; its new count has not come yet.
    bool opponentGoalReported_ = false;
    // A second player has been in the room since this phone last waited alone.
    bool opponentSeen_ = false;
    // Waiting alone again after an opponent left within the first second.
    bool awaitingAnother_ = false;
    // The rematch.
    bool rematchOffered_ = false;
    bool offeredRematch_ = false;
    bool rematchOnScreen_ = false;
    bool isRematch_ = false;
    bool opponentAdClosed_ = false;
    bool acceptPending_ = false;
    bool readyRunning_ = false;
};

}  // namespace tiltaro::online
