/*
 * Copies the embedded rows into owned strings, so a caller can change its table without touching
 * the embedded data.
 */
#include "Roster.h"

#include "RosterData.h"

namespace tiltaro::botmatch {

RosterTable makeRoster() {
    RosterTable table;
    table.reserve(detail::embeddedRoster.size());
    for (const detail::EmbeddedRosterRow& row : detail::embeddedRoster) {
        table.push_back({std::string(row.nickname), std::string(row.country)});
    }
    return table;
}

}  // namespace tiltaro::botmatch
