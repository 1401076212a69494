// The game's tuning values, one table. Each app context has its own copy (two clients can run in
// one process); the values hold for the whole run, across scene loads.
#pragma once

#include <string>

namespace tiltaro {
class AppContext;
}

namespace tiltaro::core {

struct Vars {
    int MaintenanceMode = 0;
    std::string backend_url = "http://127.0.0.1:8081/backend2/";
    std::string gameVersion = "1.09";
    std::string backendToken = "TK-00000000000-0";
    float GameTime = 110.0f;
    float ShootingTime = 8.0f;
    int StreakForQualification = 2;
    int StreakForDrop = 11;
    float SplashTime = 1.0f;
    float TimeToActivateBot = 5.0f;
    float MaxShotVelocity = 21.0f;
    float ShotMultiplier = 85.0f;
    float MinimumCoinVelocityBeforeEndTurn = 0.1f;
    float CollectibleAppearInterval = 25.0f;
    float PercentageOfBotMatches = 50.0f;
    bool ConnectedToInternet = true;
    int PingLimit = 200;
    int PermittedDisconnectionTime = 10;
    float HitFingerPowerup = 20.0f;
    float HitKeeperPowerup = 25.0f;
    float GoalInPowerup = 30.0f;
    float MaxY = 4.55f;
    float MinY = -4.9f;
    float MaxX = 2.6f;
    float MinX = -2.6f;
    float KeeperSpeedMultiplier = 180.0f;

    // Deployment settings beside the tuning values.
    std::string roomServiceAddress = "127.0.0.1:5056";
    std::string adsAppId = "ca-app-pub-0000000000000000~0000000000";
    std::string adsBannerUnit = "ca-app-pub-0000000000000000/0000000001";
    std::string adsInterstitialUnit = "ca-app-pub-0000000000000000/0000000002";
    std::string probeAddress = "127.0.0.1";
    std::string storePackageId = "org.tiltaro.game";
};

// The tuning values of an app context.
Vars& vars(AppContext& app);

}  // namespace tiltaro::core
