// The bot match manager (scene 3): dresses the scene, gives the bot a player's identity, runs the
// game clock and the shot clock, hands the turn between the player and the bot, shows the
// collectible, decides overtime and the end of the match and reports the result.
#pragma once

#include <string>
#include <vector>

#include "botmatch/roster/Roster.h"
#include "core/MatchFlow.h"
#include "core/MatchState.h"
#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
class Image;
class SpriteRenderer;
class Text;
}  // namespace tiltaro

namespace tiltaro::botmatch {

class dungeonKeeper : public Component, public core::IMatchFlow, public core::IMatchState {
public:
    static dungeonKeeper* Instance(AppContext& app);

    GameObject* PlayerKeeper = nullptr;
    GameObject* PlayerHand = nullptr;
    GameObject* OppoKeeper = nullptr;
    GameObject* OppoHand = nullptr;
    float ShotClockTimer = 0.0f;
    float GameTimer = 0.0f;
    Text* ShotClock = nullptr;
    Text* TimeBoard = nullptr;
    Text* ShootPrompt = nullptr;
    bool ShotClockStopped = false;
    bool endrituals = false;
    bool MatchStored = false;
    bool TimerStopped = false;
    bool OvertimeTriggered = false;
    Text* GoPrompt = nullptr;
    Text* OpponentName = nullptr;
    Text* OpponentLevel = nullptr;
    float RatingIncrease = 0.0f;
    float myRating = 0.0f;
    std::string myId = "0";
    std::string WinnerId;
    int myLevel = 1;
    int myLeagueType = 0;
    float CollectibleTimer = 0.0f;
    bool BotSeesCollectible = false;
    int CachedWins = 0;
    GameObject* WinScreenObject = nullptr;
    GameObject* LostScreenObject = nullptr;
    GameObject* WinScreenOptionals = nullptr;
    GameObject* LostScreenOptionals = nullptr;
    Image* BotFlag = nullptr;
    Image* BotBadge = nullptr;
    GameObject* Collectible = nullptr;  // carries a SpriteRenderer showing the Battery frames
    AudioSource* Bell = nullptr;
    AudioSource* Clatter = nullptr;
    Image* OwnPowerUpFill = nullptr;
    Image* OppoPowerUpFill = nullptr;
    SpriteRenderer* Classroom = nullptr;
    SpriteRenderer* DeskOverlay = nullptr;
    int RandomClass = 0;
    bool callPowerupOnce = false;
    std::vector<std::string> Battery;  // sprite names of the collectible's frames
    std::string BotName;
    std::string BotCountry;
    float BotRating = 0.0f;
    float BotLevel = 1.0f;
    int BotLeagueType = 0;
    int BotSkin = 1;
    std::string BotId = "0";

    void awake() override;
    void update() override;
    void onDestroy() override;

    void EndGameWithScore();
    void TriggerOvertime();
    void ResetShotClock();
    void StopShotClock();
    void StartShotClock();
    void ActivateCollectible(float x, float y);
    void HideCollectible();
    void BackToMenu();
    void ActivateVideoAd();
    void CloseVideoAd() override;
    void LeaveMatch() override;
    void Disconnect();
    void HideGoPrompt();
    void CollectibleActiveForBot();
    RosterTable SetBotName();

    // The match as every screen reads it: scores, turn and power-ups live on the shot controller.
    float goals(core::Side side) const override;
    core::Side shooter() const override;
    bool overtime() const override;
    bool finished() const override;
    float ratingGain() const override;
    bool powerUpWaiting(core::Side side) const override;
    const std::string& powerUpName(core::Side side) const override;
    void powerUpRolled(core::Side side, std::string name) override;
    void powerUpSpent(core::Side side) override;

private:
    void setUp();
    void chooseOpponent();
    void placeCollectible();
    void StoreMatch();
    void sendMatch(const std::string& winner);
    Task CollectibleAnimation();
};

}  // namespace tiltaro::botmatch
