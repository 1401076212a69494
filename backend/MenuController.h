// The main menu's controller (scene 0): checks the stored login with tiltaro-web, offers guest
// play, login, registration, the password reset and logout, fills the logged-in menu and the
// profile screen from the stored profile, shows the timed error and status lines, runs the
// ranking panel and the league moves, and starts the play modes by storing the mode and loading a
// scene. It lives with the menu scene; what must outlast it (result reports, league reports) goes
// through the app's BackendClient.
//
// The screens and widgets are references into the menu scene, wired by the scene's builder.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/MenuSession.h"
#include "backend/Records.h"
#include "backend/SceneRef.h"
#include "backend/WebReply.h"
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

class MenuController : public Component {
public:
    using Done = std::function<void(const WebReply&)>;

    static MenuController* Instance(AppContext& app);

    MenuController();
    void awake() override;
    void start() override;
    void onDestroy() override;

    // --- exchanges the menu starts ---
    void checkLogin(std::string username, std::string password, Done done);
    void registerAccount(std::string username, std::string password, std::string email,
                         std::string country, Done done);
    void fetchSystemStatus();
    void requestResetCode(std::string email, std::string code);
    void resetPassword(std::string email, std::string code, std::string newPassword);
    void reportQualification();
    void reportDrop();
    void fetchLeagueList(std::string playerid, std::string league);
    void fetchCountryList(std::string playerid, std::string league, std::string country,
                          std::string countryRanking);
    void fetchGlobalList();
    // Ends the session on the backend as well; the reply is only logged.
    void endSession();

    // --- account buttons ---
    void logIn();
    void openLogin();
    void openRegistration();
    void submitRegistration();
    void openForgotPassword();
    void sendResetCode();
    void submitNewPassword();
    void logOut();
    void openHome();
    void openProfile();

    // --- play modes ---
    void playRandomMatch();
    // Loads the online scene with whatever mode is stored.
    void playStoredMode();
    void openFriendMatch();
    void closeFriendMatchClosedPrompt();
    void hostFriendMatch();
    void joinFriendMatch();

    // --- ranking panel and league windows ---
    void openRankings();
    void closeRankings();
    void showLeagueList();
    void showCountryList();
    void showGlobalList();
    void toggleRatingAndRanks();
    void closeLeagueMoveWindow();
    void moveUpALeague();
    void moveDownALeague();
    void clearLists();

    // --- lines, replies and the logged-in menu ---
    void showError(const std::string& text, float seconds);
    void showStatus(const std::string& text, float seconds);
    void hideErrorAfter(float seconds);
    void hideStatusAfter(float seconds);
    void showLoggedInMenu();
    void onLoginChecked(const WebReply& reply);
    void onRegistered(const WebReply& reply);
    void hideSplash();
    void refreshRatingLabels();
    void refreshLeagueLabel();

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
    void menuStart();
    void logLoginEvent();
    void showOnly(const SceneRef<GameObject>& screen, bool hideSplashToo);
    void click();
    void storeAccount(const Player& player);
    void hideBanner();
    void loadPlayScene(int scene);
    void reportLeagueMove(const webapi::Exchange<3>& exchange, const char* loggedText);
    void listReply(const WebReply& reply, ScrollList* list, bool countryList);
    void buildRows(ScrollList* list, const TopList& rows, bool countryList);
    void runLeagueTests();
    void openList(const SceneRef<GameObject>& shown);
    std::weak_ptr<void> life() const;
};

}  // namespace tiltaro::backend
