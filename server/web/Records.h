// The JSON records of the wire: Player, TopList, SystemStatus, Versions.
// Every Player field is text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Storage.h"

namespace tiltaro::web {

// The logged-in player's own record; `password` echoes the request, `session`
// is the credential the client sends back with requests that name the player, `device` the
// token its later logins bring to be told from a stranger's.
std::string playerJson(const Account& account, const Ranks& ranks, const std::string& password,
                       const std::string& session, const std::string& device);
// A refusal the client shows: status "0" and a sentence for the player.
std::string playerErrorJson(const std::string& error);

enum class ListKind { League, Country, Global };
// Rows in rank order; `firstRank` is the rank of the first row.
std::string topListJson(const std::vector<ListRow>& rows, ListKind kind, std::int64_t firstRank);

std::string systemStatusJson(const SystemSwitches& switches);
std::string versionsJson(const std::vector<VersionEntry>& versions);

}  // namespace tiltaro::web
