// Records read from the web backend's JSON replies. Fields are filled by JSON key; a key missing
// from the reply leaves its field empty. A reply that is not the expected record is an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiltaro::backend {

struct Player {
    std::string id, username, password, country, email, scored, received, rating, matches, wins,
        status, losses, error, skincolor, league_ranking, league, league_type, country_ranking,
        global_ranking, winstreak, losestreak, tutored, matchtutored, askedtorate;
    // The service's session credential, sent back with requests that name this player.
    std::string session;
    // The phone's device token, sent back with later logins and password resets.
    std::string device;
};

struct TopList {
    std::vector<Player> players;
};

struct SystemStatus {
    std::string botpercentage;
    std::string maintenance;
};

struct Version {
    int id = 0;
    std::string version;
    std::string date;
    int forceupdate = 0;
};

struct Versions {
    std::vector<Version> versions;
};

// Each returns nothing when the text is not JSON of the record's shape; `why` tells what was wrong.
std::optional<Player> parsePlayer(std::string_view json, std::string* why = nullptr);
std::optional<TopList> parseTopList(std::string_view json, std::string* why = nullptr);
std::optional<SystemStatus> parseSystemStatus(std::string_view json, std::string* why = nullptr);
std::optional<Versions> parseVersions(std::string_view json, std::string* why = nullptr);

}  // namespace tiltaro::backend
