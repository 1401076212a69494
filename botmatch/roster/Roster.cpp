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

std::string flagResourceForCountry(std::string_view country) {
    std::string name = "flagsrounded/";
    name.reserve(name.size() + country.size());
    for (char c : country) {
        if (c == ' ') {
            name += '-';
        } else if (c >= 'A' && c <= 'Z') {
            name += static_cast<char>(c - 'A' + 'a');
        } else {
            name += c;
        }
    }
    return name;
}

}  // namespace tiltaro::botmatch
