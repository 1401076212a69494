// The main menu's controller and the holder of the account for the whole app. It is created with
// the menu scene and lives on across scene loads (a newer copy replaces it); match scenes reach it
// through its Instance to report results. It runs every exchange with the web backend, checks the
// stored login, offers guest play, login, registration, password reset and logout, fills the
// logged-in menu, the profile screen and the ranking lists, runs the league tests, and starts the
// play modes.
//
// The screens and widgets are references into the menu scene. They read as null once that scene
// is gone, so a reply that comes in while a match is running only updates the stored profile.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/BackendRequest.h"
#include "backend/Records.h"
#include "backend/SceneRef.h"
#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
class Image;
class InputField;
class ScrollList;
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::backend {

class WebCommunication : public Component {
public:
    using LoginCallback = std::function<void(int status, const std::string& errorOrResponse)>;

    static WebCommunication* Instance(AppContext& app);
    // Set when the app starts: the next menu start checks the stored login with the backend.
    static bool& firstRun(AppContext& app);

    WebCommunication();
    void awake() override;
    void start() override;
    void onDestroy() override;

    // --- exchanges with the backend ---
    void CheckLogin(std::string uname, std::string pass, LoginCallback callback);
    void RegisterCheck(std::string uname, std::string pass, std::string email, std::string country,
                       LoginCallback callback);
    void GetSystemStatus();
    void SendResetMail(std::string email, std::string phrase);
    void DoReset(std::string email, std::string phrase, std::string newPass);
    // Result reports outlive the match scene that makes them: their replies are handled whichever
    // scene is showing by then.
    void StoreMatch(std::string player1, std::string player2, std::string winner,
                    std::string player1_score, std::string player2_score);
    void StoreFriendlyMatch(std::string player1, std::string player2, std::string winner,
                            std::string player1_score, std::string player2_score);
    void IncreaseRating(std::string playerid, int increment);
    void DoQualification();
    void DoDrop();
    void GetLeague(std::string playerid, std::string player_league);
    void GetCountry(std::string playerid, std::string player_league, std::string player_country,
                    std::string country_ranking);
    void GetGlobal();
    // Ends the session on the backend as well (the form carries it); the reply is only logged.
    void EndSession();

    // --- menu buttons ---
    void Login();
    void OpenLoginScreen();
    void RegisterMenu();
    void CallRegister();
    void CallForgotpassword();
    void SendPasswordMail();
    void ResetPassword();
    void Logout();
    void OpenLoggedIn();
    void OpenProfile();
    void SinglePlayer();
    void MultiPlayer();
    void PlayWithFriendScreen();
    void ClosePlayWithAFriendDisabledPrompt();
    void HostWithFriend();
    void JoinWithFriend();

    // --- ranking panel and league windows ---
    void GetTopLists();
    void ExitTopLists();
    void GetLeagueListScreen();
    void GetCountryListScreen();
    void GetGlobalListScreen();
    void SwitchRating();
    void CloseDropAndQualify();

    // --- lines, callbacks and the logged-in menu ---
    void ShowError(const std::string& text, float time);
    void ShowStatus(const std::string& text, float time);
    void HideError(float time);
    void HideStatus(float time);
    void SetMenuVariablesLoggedin();
    void AutoLogin(int status, const std::string& errorOrResponse);
    void UserStored(int status, const std::string& errorOrResponse);
    void ShutDownSplash();
    void Qualify();
    void DropLeague();
    void ClearAllLists();

    // Copies of the base URL and the token, taken when the object wakes.
    std::string scriptsLocation;
    std::string token;
    LoginCallback loginChecker;
    LoginCallback registerChecker;
    // Flag name of the stored country.
    std::string countryLower;
    // Hides the ad banner; wired by the scene (the ads manager sits above this folder).
    std::function<void()> onHideBanner;

    // --- the menu scene's objects ---
    // The ten screens, switched together in this order.
    SceneRef<GameObject> LoginForm, RegisterForm, LoggedIn, GuestScreen, ProfileScreen,
        FriendGameScreen, EditProfileScreen, ForgotPasswordScreen, ResetPasswordScreen,
        SplashScreen;
    SceneRef<GameObject> MaintenancePrompt, PlayFriendDisabledPrompt;
    SceneRef<InputField> login_username, login_password, register_username, register_password,
        register_email, forgotpass_email, resetpass_phrase, resetpass_new, joinCode;
    // Objects carrying a label.
    SceneRef<GameObject> ErrorText, ForgotStatus, Username, Rating, GuestName;
    SceneRef<Text> LeagueInfo, hostCode;
    SceneRef<Text> profile_name, profile_rating, profile_level, profile_wins, profile_losses,
        profile_scored, profile_received, profile_ranking, profile_country_ranking,
        profile_global_ranking, profile_currentLevel, profile_nextLevel;
    SceneRef<Slider> profile_levelSlider;
    // The three ranks on the menu's card ("#" and the rank), beside the rating.
    SceneRef<Text> LeagueRank, CountryRank, GlobalRank;
    SceneRef<Image> ProfileBadge, FlagSpace;
    SceneRef<AudioSource> Click;

    SceneRef<GameObject> TopListPanel, LeagueList, CountryList, GlobalList;
    // Their row template is the list item: five children, rank, name, rating, image, and an
    // element that country rows hide.
    SceneRef<ScrollList> LeagueListScroll, CountryListScroll, GlobalListScroll;
    SceneRef<GameObject> QualifyWindow, DropWindow;
    SceneRef<Text> QualifyText, DropText;
    SceneRef<GameObject> rating_field, ranking_field;

private:
    BackendEndpoint endpoint() const { return {scriptsLocation, token}; }
    void menuStart();
    void logLoginEvent();
    void showOnly(const SceneRef<GameObject>& screen, bool hideSplash);
    void click();
    void storeAccount(const Player& player);
    void refreshRatingLabels();
    void refreshLeagueLabel();
    void hideBanner();
    void loadPlayScene(int scene);
    void storeResult(const webapi::Exchange<5>& exchange, std::string player1, std::string player2,
                     std::string winner, std::string player1_score, std::string player2_score);
    void changeLeague(const webapi::Exchange<3>& exchange, const char* loggedText);
    void listReply(const HttpResult& reply, ScrollList* list, bool countryList);
    void buildRows(ScrollList* list, const TopList& rows, bool countryList);
    void runLeagueTests();
    void openList(const SceneRef<GameObject>& shown);
};

}  // namespace tiltaro::backend
