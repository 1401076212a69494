// The game's tuning values, one table, a line per value with its unit and reason. Each app
// context has its own copy (two clients can run in one process); the values hold for the whole
// run, across scene loads. Only MaintenanceMode, PercentageOfBotMatches and ConnectedToInternet
// change while the game runs.
#pragma once

#include <string>

namespace tiltaro {
class AppContext;
}

namespace tiltaro::core {

struct Vars {
    // --- backend and build ------------------------------------------------------------------
    int MaintenanceMode = 0;  // last maintenance flag from the backend (1 = on)
    std::string backend_url = "http://127.0.0.1:8081/backend2/";  // every script name is appended
    std::string gameVersion = "1.09";  // networking game version, compared with releases
    std::string backendToken = "TK-00000000000-0";  // sent as "token" with every backend request

    // --- clocks (seconds) -------------------------------------------------------------------
    float GameTime = 110.0f;                  // game clock of a match
    float ShootingTime = 8.0f;                // shot clock of a turn
    float SplashTime = 1.0f;                  // splash screen at start-up
    float TimeToActivateBot = 5.0f;           // alone in a matchmaking room this long: bot match
    float CollectibleAppearInterval = 25.0f;  // hidden this long before the battery may show

    // --- leagues ----------------------------------------------------------------------------
    int StreakForQualification = 2;  // + league number = wins in a row to move up
    int StreakForDrop = 11;          // losses in a row that drop a league

    // --- the flick and the coin (world units, seconds) --------------------------------------
    float MaxShotVelocity = 21.0f;  // speed cap of the coin, enforced every frame
    float ShotMultiplier = 85.0f;   // force per unit of drag; centre of the bot's range
    float MinimumCoinVelocityBeforeEndTurn = 0.1f;  // at or below this speed a turn may end
    float KeeperSpeedMultiplier = 180.0f;  // turning speed of every keeper, degrees per second

    // --- desk bounds of the coin's centre ---------------------------------------------------
    float MaxY = 4.55f;
    float MinY = -4.9f;  // the bot aims at MinY - 0.1, just past the line
    float MaxX = 2.6f;
    float MinX = -2.6f;

    // --- power-up meter points --------------------------------------------------------------
    float HitFingerPowerup = 20.0f;  // the defender's finger was struck
    float HitKeeperPowerup = 25.0f;  // the defender's keeper was struck
    float GoalInPowerup = 30.0f;     // the scorer's goal

    // --- matchmaking and connectivity -------------------------------------------------------
    float PercentageOfBotMatches =
        50.0f;                        // chance a random match is a bot match; > 99 refuses friends
    bool ConnectedToInternet = true;  // false: shots, goals and bot turns wait
    int PingLimit = 200;              // ms; slower pings count as a weak connection
    int PermittedDisconnectionTime = 10;  // s away from the app before a match is forfeited

    // --- deployment settings (the settings file replaces them) ------------------------------
    std::string roomServiceAddress = "127.0.0.1:5056";
    std::string roomAppId = "tiltaro-local";
    // The room service's public key (base64); the game talks only to the service that proves it.
    // No default: the operator publishes it (scripts/play.sh writes the local one).
    std::string roomServiceKey;
    std::string adsAppId = "ca-app-pub-0000000000000000~0000000000";
    std::string adsBannerUnit = "ca-app-pub-0000000000000000/0000000001";
    std::string adsInterstitialUnit = "ca-app-pub-0000000000000000/0000000002";
    std::string probeAddress = "127.0.0.1";
    std::string storePackageId = "org.tiltaro.game";
};

// The tuning values of an app context.
Vars& vars(AppContext& app);

}  // namespace tiltaro::core
