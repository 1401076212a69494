// The menu controller's backend side: every exchange with the web backend, each an asynchronous
// operation whose reply is handled on the frame loop in a later frame. The object lives on across
// scene loads; match scenes reach it through its Instance and start the result reports on it,
// passing their own object as the owner so that a reply arriving after their scene was unloaded
// is not handled.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/BackendRequest.h"
#include "backend/Records.h"
#include "platform/engine/Component.h"

namespace tiltaro::backend {

class WebCommunication : public Component {
public:
    using LoginCallback = std::function<void(int status, const std::string& text)>;

    static WebCommunication* Instance(AppContext& app);

    void awake() override;
    void onDestroy() override;

    void CheckLogin(std::string uname, std::string pass, LoginCallback callback);
    void RegisterCheck(std::string uname, std::string pass, std::string email, std::string country,
                       LoginCallback callback);
    void GetSystemStatus();
    void SendResetMail(std::string email, std::string phrase);
    void DoReset(std::string email, std::string phrase, std::string newPass);
    // Owner: the object whose lifetime bounds the reply handling (defaults to this object).
    void StoreMatch(std::string player1, std::string player2, std::string winner,
                    std::string player1_score, std::string player2_score,
                    std::weak_ptr<void> owner = {});
    void StoreFriendlyMatch(std::string player1, std::string player2, std::string winner,
                            std::string player1_score, std::string player2_score,
                            std::weak_ptr<void> owner = {});
    void IncreaseRating(std::string playerid, int increment, std::weak_ptr<void> owner = {});
    void DoQualification();
    void DoDrop();
    void GetLeague(std::string playerid, std::string player_league);
    void GetCountry(std::string playerid, std::string player_league, std::string player_country,
                    std::string country_ranking);
    void GetGlobal();

    // Copies of the base URL and the token, taken from the tuning values when the object wakes.
    std::string scriptsLocation;
    std::string token;

    // What the menu screens show; each is optional.
    std::function<void(bool maintenance)> onMaintenancePrompt;
    std::function<void(const std::string& text, float seconds)> onStatusLine;
    std::function<void(const std::string& text, float seconds)> onErrorLine;
    std::function<void(const std::string& username)> onPasswordReset;
    std::function<void(const TopList& rows)> onLeagueList;
    std::function<void(const TopList& rows)> onCountryList;
    std::function<void(const TopList& rows)> onGlobalList;
    std::function<void(const std::string& error)> onListError;
    std::function<void()> onLeagueChanged;

private:
    BackendEndpoint endpoint() const { return {scriptsLocation, token}; }
    std::weak_ptr<void> ownerOr(std::weak_ptr<void> owner) const;
    void storeResult(const char* script, std::string player1, std::string player2,
                     std::string winner, std::string player1_score, std::string player2_score,
                     std::weak_ptr<void> owner);
    void changeLeague(const char* script, const char* loggedText);
};

}  // namespace tiltaro::backend
