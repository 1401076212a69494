/*
 * Reads one TOML file and copies the text values it finds into a Vars, field by field. The path
 * normally comes from the environment lookup above the loader. A missing file, a parse error or an
 * absent key leaves the fields concerned as they were.
 */
#include "app/ClientSettings.h"

#include <cstdlib>
#include <filesystem>

#include <toml++/toml.h>

#include "core/Vars.h"
#include "platform/engine/Log.h"

namespace tiltaro::app {

std::string defaultSettingsPath() {
    // An empty variable counts as unset, so XDG_CONFIG_HOME="" falls through to HOME instead of
    // giving "/tiltaro/settings.toml".
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tiltaro/settings.toml";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/tiltaro/settings.toml";
    return "settings.toml";
}

void loadClientSettings(const std::string& path, core::Vars& vars, Log& log) {
    std::error_code ec;
    // With the error code overload a failed lookup does not throw; it counts as a missing file.
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    toml::table table;
    try {
        table = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        log.error("Settings file " + path + " is not valid TOML (" + std::string(e.description()) +
                  "); using the built-in defaults");
        return;
    }
    auto text = [&](const char* key, std::string& target) {
        // A key that is absent or holds another type, such as a number, gives no value and the
        // target stays. An empty string is a value and does replace it.
        if (auto v = table[key].value<std::string>()) target = *v;
    };
    text("backend_url", vars.backend_url);
    text("backend_token", vars.backendToken);
    text("room_service", vars.roomServiceAddress);
    text("room_app_id", vars.roomAppId);
    text("room_service_key", vars.roomServiceKey);
    text("ads_app_id", vars.adsAppId);
    text("ads_banner_unit", vars.adsBannerUnit);
    text("ads_interstitial_unit", vars.adsInterstitialUnit);
    text("probe_address", vars.probeAddress);
    text("store_package_id", vars.storePackageId);
    log.info("Settings read from " + path);
}

}  // namespace tiltaro::app
