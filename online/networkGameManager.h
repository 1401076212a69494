// The online match on each of the two phones: who plays whom, the match clock and the shot clock
// (the master client's clock wins every 5 seconds), both scores, overtime, the end of the match by
// time, by an overtime goal or by the opponent leaving, the end screens, the win counter and
// streaks, the winner's report to the backend, the collectible and the classroom (both decided by
// the master client), and the rematch handshake and the ways out of a finished match.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MatchFlow.h"
#include "core/MatchState.h"
#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
class Camera;
class Image;
class NetworkView;
class Slider;
class SpriteRenderer;
class Text;
}  // namespace tiltaro

namespace tiltaro::online {

class networkGameManager : public Component, public core::IMatchFlow, public core::IMatchState {
public:
    static constexpr int kLargestScore = 999;
    static networkGameManager* Instance(AppContext& app);

    // --- the match ---
    float gameTime = 0.0f;
    float timeCounter = 0.0f;
    float shotClock = 0.0f;
    float shootingTime = 0.0f;
    int CachedWins = 0;
    float CollectibleTimer = 0.0f;
    bool MatchStored = false;
    bool bellrang = false;
    std::string myName, myLevel = "0", myId = "0";
    float myRating = 0.0f;
    std::string opponentName, opponentId;
    bool opponentNameSet = false;
    bool turnSwitched = false;
    bool shotClockRevived = false;
    bool goldenGoalPrompted = false;
    bool transition = false;
    bool endrituals = false;
    float elapsed = 0.0f;
    float duration = 2.0f;
    float OpponentRating = 0.0f;
    float RatingIncrease = 0.0f;
    float CorrectTimeCounter = 0.0f;
    int RandomClass = 1;
    int currentClass = 1;
    bool matchIsOn = false;
    bool TimerPaused = false;
    bool matchDone = false;
    int myScore = 0;
    int oppoScore = 0;
    bool shotClockStopped = false;

    // --- the rematch ---
    bool rematchOffered = false;
    bool IOfferedRematch = false;
    bool rematchOnScreen = false;
    bool isRematch = false;
    bool OpponentAdClosed = false;

    // --- the scene's objects ---
    GameObject* OpponentCard = nullptr;  // the opponent's name, level, flag and badge
    Text* OpponentNameText = nullptr;
    Text* OpponentLevel = nullptr;
    Text* MyNameText = nullptr;
    Image* OpponentFlag = nullptr;
    Image* OpponentBadge = nullptr;
    GameObject* WhatCountryIsThis = nullptr;
    Text* CountryText = nullptr;
    GameObject* WhatBadgeIsThis = nullptr;
    Text* BadgeText = nullptr;
    Slider* ownPowerUpSlider = nullptr;
    Slider* opponentPowerUpSlider = nullptr;
    GameObject* WinScreenObject = nullptr;
    GameObject* LostScreenObject = nullptr;
    GameObject* WinOptionals = nullptr;
    GameObject* LostOptionals = nullptr;
    Text* ScoreOnWinscreen = nullptr;
    GameObject* Collectible = nullptr;  // carries a SpriteRenderer showing the Battery frames
    std::vector<std::string> Battery;
    GameObject* RematchScreen = nullptr;
    GameObject* DeclineButton = nullptr;
    Text* RematchButtonText = nullptr;
    Text* RematchPrompt = nullptr;
    GameObject* ClassAmbientSound = nullptr;
    GameObject* Coin = nullptr;
    SpriteRenderer* Classroom = nullptr;
    SpriteRenderer* DeskOverlay = nullptr;
    Text* TimeBoard = nullptr;
    Text* WaitingPrompt = nullptr;
    Text* ShotClockText = nullptr;
    Text* GamePrompt = nullptr;
    Text* ScoField = nullptr;
    AudioSource* Bell = nullptr;
    AudioSource* Clatter = nullptr;
    Camera* MainCamera = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // --- received calls ---
    void SetOpponentName(const std::string& name, const std::string& id, const std::string& level);
    void ChangeDeskColor(int colorIndex);
    void CorrectTime(float time);
    void StartShotClock() { shotClockStopped = false; }
    void StopShotClock() { shotClockStopped = true; }
    void ResetShotClock();
    void ResetClockAfterFirstShot();
    void SetOpponentScore(int score);
    // The other phone's regular time is over, with its count: its own score, then this phone's.
    // From the master client it settles the result.
    void TimeIsUp(int senderScore, int receiverScore);
    void ActivateCollectible(float x, float y);
    void ActivateRematch() { rematchOffered = true; }
    void StartRematch();
    void RematchDeclined();
    void SetOpponentAdClosed() { OpponentAdClosed = true; }
    void StartTheRematch();

    // --- senders other components use ---
    void StartShotClockLocal();
    void StopShotClockLocal();
    void ResetShotClockLocal();
    void SetOpponentScoreLocal();
    void EndMatchWithGoldenGoal();
    void OpponentDisconnectedWin();
    void HideCollectible();

    // --- buttons ---
    void ToggleCountryInfo();
    void ShowBadgeName();
    void SendRematchOffer();
    void DeclineRematch();
    void exitToMenu();
    void NextMatch();
    void ActivateVideoAd();

    // A goal scored now goes on the score: before this phone's whistle, or in overtime.
    bool goalsCount() const { return !matchDone && (!whistleBlown_ || regularTimeSettled_); }

    // The hand every player's phone placed for that player.
    void registerHand(int player, GameObject& hand);

    // --- IMatchFlow ---
    void CloseVideoAd() override;
    void LeaveMatch() override;

    // --- IMatchState ---
    float goals(core::Side side) const override;
    core::Side shooter() const override;
    bool overtime() const override;
    bool finished() const override;
    float ratingGain() const override { return RatingIncrease; }
    // The online meters arm their power-up without a reel.
    bool powerUpWaiting(core::Side) const override { return false; }
    const std::string& powerUpName(core::Side side) const override;

private:
    void bindCalls();
    void SetInitialMatchParameters();
    void CorrectObjectStates();
    void SetClassroomVisual();
    void showClassroom(int classroom);
    void matchStart();
    void SetPlayerAttributes();
    void dressHand(int player);
    void goPrompt();
    void overtimePrompt();
    void endByTime();
    void StoreMatch();
    void shotClockExpired();
    void finalWhistle();
    bool leftBeforeTheStart() const;
    void waitForAnotherOpponent();
    void rematchTexts();
    Task CollectibleAnimation();
    Task ReadyRoutine();
    void StartRematchLocal();
    void StartTheRematchLocal();
    void leaveRoomAndDisconnect();
    void setPrompt(const std::string& text);
    void showEndScreen(bool won);
    bool inRoom() const;
    bool master() const;
    bool registered() const;
    bool randomMode() const;

    NetworkView* view_ = nullptr;
    std::map<int, std::pair<GameObject*, std::weak_ptr<void>>> hands_;
    bool disconnectWin_ = false;
    // The end of regular time: this phone's clock has run out; the other phone's has (the master
    // client hears it); both phones count the same scores and may end or go to overtime.
    bool whistleBlown_ = false;
    bool opponentWhistled_ = false;
    bool regularTimeSettled_ = false;
    // A second player has been in the room since this phone last waited alone.
    bool opponentSeen_ = false;
    // Waiting alone again after an opponent left within the first second.
    bool awaitingAnother_ = false;
    bool acceptPending_ = false;
    bool readyRunning_ = false;
    float zoomToSize_ = 6.1f;
    float zoomToX_ = 0.0f;
};

}  // namespace tiltaro::online
