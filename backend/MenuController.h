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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/MenuSession.h"
#include "backend/Records.h"
#include "backend/SceneRef.h"
#include "backend/WebReply.h"
#include "platform/engine/Component.h"

namespace tiltaro {
class AudioSource;
class Dropdown;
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
    void update() override;

    // --- exchanges the menu starts ---
    void checkLogin(std::string username, std::string password, Done done,
                    float waitSeconds = 0.0f);
    void registerAccount(std::string username, std::string password, std::string email,
                         std::string country, Done done);
    void fetchSystemStatus();
    void requestResetCode(std::string email, std::string code);
    void resetPassword(std::string email, std::string code, const std::string& newPassword);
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
    // The reset screen, for a player who has the mailed code already.
    void openResetWithCode();

    // The four forms: what is wrong with them before they are sent, and their messages.
    enum class Form { Login, Register, Forgot, Reset };
    std::optional<std::string> formProblem(Form form) const;
    // Called by the form's fields whenever their text changes.
    void formEdited(Form form);
    void logOut();
    void openHome();
    void openProfile();

    // --- play modes ---
    void playRandomMatch();
    // The tutorial match again; its end goes on to a random match, as the first time.
    void replayTutorial();
    // Loads the online scene with whatever mode is stored.
    void playStoredMode();
    void openFriendMatch();
    void closeFriendMatchClosedPrompt();
    void hostFriendMatch();
    void joinFriendMatch();
    // The host code to the clipboard, or to the phone's way of sending it to a friend.
    void copyHostCode();
    void shareHostCode();
    // The join code's keypad.
    void joinCodeDigit(char digit);
    void joinCodeBackspace();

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
    // Checks the stored login; the loading screen shows meanwhile unless a screen is up already.
    void startLoginCheck();
    // Stops waiting for the login check (the loading screen's CANCEL, or its back key).
    void cancelWaiting();
    // The offline banner's RETRY: the exchanges that could not reach the service, again.
    void retryConnection();
    // The stored login stopped working (its password was changed elsewhere): the login form.
    void loginNoLongerValid();
    void onRegistered(const WebReply& reply);
    void hideSplash();
    void refreshRatingLabels();
    void refreshLeagueLabel();

    // --- what is in front, and the back key ---
    // A dialog or panel over the screens, by its name; `back` is what the back key does while it
    // is in front. The last one added is drawn on top.
    void addOverlay(std::string name, GameObject* root, std::function<void()> back);
    // One that is not an object of its own (an opened picker): `shown` tells when it is up.
    void addOverlay(std::string name, std::function<bool()> shown, std::function<void()> back);
    // What the back key does on one of the ten screens.
    void setBackAction(GameObject* screen, std::function<void()> back);
    // The name of the screen or panel in front: "loading" while none is shown, "splash", "guest",
    // "login", "register", "menu", "profile", "friend_match", "edit_profile", "forgot_password",
    // "reset_password", "rankings", or an overlay's name.
    std::string frontScreen() const;
    // The back key (Escape): closes the overlay in front, or goes back one screen.
    void goBack();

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
    // The loading screen's way out, offered once the check takes a while.
    SceneRef<GameObject> WaitingHint, WaitingCancel;
    // Across the top while the service cannot be reached: why, and RETRY.
    SceneRef<GameObject> OfflineBanner, OfflineRetry;
    SceneRef<Text> OfflineBannerText;
    // Each form's message under its fields; it stays until the player changes the form.
    SceneRef<Text> LoginMessage, RegisterMessage, ForgotMessage, ResetMessage;
    SceneRef<InputField> login_username, login_password, register_username, register_password,
        register_email, forgotpass_email, resetpass_email, resetpass_phrase, resetpass_new,
        joinCode;
    // The country a new account gets: the device's region's, until the player picks another.
    std::string registerCountry = "Turkey";
    SceneRef<Dropdown> RegisterCountryPicker;
    SceneRef<Image> RegisterCountryFlag;
    void chooseRegisterCountry(const std::string& country);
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
    // Per list, in the order league, country, global: the panel over it that says it is loading,
    // could not be loaded (with RETRY) or is empty, and the player's own row under it.
    enum ListKind { kLeagueList, kCountryList, kGlobalList };
    SceneRef<GameObject> ListState[3], ListRetry[3], ListPinned[3];
    SceneRef<Text> ListStateText[3];
    // The RETRY of a list.
    void reloadList(ListKind kind);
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
    void listReply(const WebReply& reply, ListKind kind, uint64_t request);
    void buildRows(ListKind kind, const TopList& rows);
    void pinOwnRow(ListKind kind, const TopList& rows);
    void showListState(ListKind kind, const std::string& text, bool retry);
    ScrollList* rowsOf(ListKind kind) const;
    // Counts each list's requests; an answer to an older one is dropped.
    uint64_t listRequest_[3] = {};
    void runLeagueTests();
    void openList(const SceneRef<GameObject>& shown);
    void loginUnconfirmed(const WebReply& reply);
    SceneRef<Text>& formMessage(Form form);
    void showFormProblem(Form form, const std::string& problem);
    void showConnectionProblem(const std::string& message);
    void connectionBack();
    std::weak_ptr<void> life() const;

    struct Layer {
        std::string name;
        std::function<bool()> shown;
        std::function<void()> back;
    };
    std::vector<Layer> overlays_;
    // Counts the login checks; an answer to an older one is dropped.
    uint64_t loginCheck_ = 0;
    bool checkingLogin_ = false;
    // What RETRY sends again.
    bool retryLogin_ = false, retryStatus_ = false;
    // Per form: the message on screen is a check's, so it follows the typing.
    bool checkShown_[4] = {};
    std::vector<std::pair<SceneRef<GameObject>, std::function<void()>>> screenBacks_;
};

}  // namespace tiltaro::backend
