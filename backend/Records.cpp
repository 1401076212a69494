/*
 * Turns reply texts into typed records, or into nothing plus a reason. Each public parser first
 * gets a JSON object from parseObject and then copies fields through readText and readInt, which
 * stop at the first field of the wrong kind. The reason is written where the fault is found and
 * passed up unchanged, so callers may give null for it. A half-filled record is never handed out.
 */
#include "backend/Records.h"

#include <climits>
#include <iterator>

#include <nlohmann/json.hpp>

#include "protocol/web/Exchanges.h"

namespace tiltaro::backend {

using nlohmann::json;

namespace {

std::optional<json> parseObject(std::string_view text, std::string* why) {
    // The last argument turns exceptions off: broken text gives a discarded value, which has to be
    // tested before anything else is asked of it.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (why) *why = "reply is not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (why) *why = "reply is not a JSON object";
        return std::nullopt;
    }
    return j;
}

// Texts may arrive as JSON strings or as plain numbers; anything else is not this record.
bool readText(const json& obj, std::string_view key, std::string& out, std::string* why) {
    auto it = obj.find(key);
    // A missing or null field counts as success and leaves out untouched, so the record keeps its
    // default.
    if (it == obj.end() || it->is_null()) return true;
    if (it->is_string()) {
        out = it->get<std::string>();
    } else if (it->is_number_unsigned()) {
        // Unsigned is tested before integer because the library counts unsigned numbers as
        // integers too; read as signed, a value above the signed range would come out wrong. So 12
        // becomes "12", and a fraction such as 12.5 goes through dump below.
        out = std::to_string(it->get<unsigned long long>());
    } else if (it->is_number_integer()) {
        out = std::to_string(it->get<long long>());
    } else if (it->is_number()) {
        out = it->dump();
    } else {
        if (why) *why = "field \"" + std::string(key) + "\" is not text";
        return false;
    }
    return true;
}

// Takes a JSON integer or a string that is wholly a number, so 3 and "3" both give 3. A fraction
// such as 3.0 is refused, as the library does not count it as an integer.
bool readInt(const json& obj, std::string_view key, int& out, std::string* why) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (it->is_number_integer()) {
        // A number beyond int is not this record's field; never wrap it silently.
        bool fits = it->is_number_unsigned()
                        ? it->get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)
                        : it->get<long long>() >= INT_MIN && it->get<long long>() <= INT_MAX;
        // A number that does not fit, such as 3000000000, is not a string either, so it falls
        // through to the error at the end.
        if (fits) {
            out = static_cast<int>(it->get<long long>());
            return true;
        }
    }
    if (it->is_string()) {
        try {
            size_t used = 0;
            std::string s = it->get<std::string>();
            out = std::stoi(s, &used);
            // stoi stops at the first character it cannot use: for "12a" it reads 2 of 3
            // characters, and the text is refused. Text without digits or beyond int makes it
            // throw, which the catch turns into the same error.
            if (used == s.size()) return true;
        } catch (...) {}
    }
    if (why) *why = "field \"" + std::string(key) + "\" is not a whole number";
    return false;
}

bool fillPlayer(const json& o, Player& p, std::string* why) {
    if (!o.is_object()) {
        if (why) *why = "player entry is not an object";
        return false;
    }
    // In the order of the catalogue's player keys.
    static constexpr std::string Player::*kMembers[] = {
        &Player::id,
        &Player::username,
        &Player::password,
        &Player::country,
        &Player::email,
        &Player::scored,
        &Player::received,
        &Player::rating,
        &Player::matches,
        &Player::wins,
        &Player::status,
        &Player::losses,
        &Player::error,
        &Player::skincolor,
        &Player::league_ranking,
        &Player::league,
        &Player::league_type,
        &Player::country_ranking,
        &Player::global_ranking,
        &Player::winstreak,
        &Player::losestreak,
        &Player::tutored,
        &Player::matchtutored,
        &Player::askedtorate,
        &Player::session,
        &Player::device,
    };
    // Members and keys are paired by index. This checks only that there are equally many; two
    // entries in the wrong order would still compile and fill each other's fields, so add a field
    // at the same place in both.
    static_assert(std::size(kMembers) == webapi::kPlayerKeys.size());
    for (size_t i = 0; i < std::size(kMembers); ++i)
        if (!readText(o, webapi::kPlayerKeys[i], p.*(kMembers[i]), why)) return false;
    return true;
}

}  // namespace

std::optional<Player> parsePlayer(std::string_view text, std::string* why) {
    auto j = parseObject(text, why);
    if (!j) return std::nullopt;
    Player p;
    if (!fillPlayer(*j, p, why)) return std::nullopt;
    return p;
}

std::optional<TopList> parseTopList(std::string_view text, std::string* why) {
    auto j = parseObject(text, why);
    if (!j) return std::nullopt;
    TopList list;
    auto it = j->find(webapi::kPlayersKey);
    // No list at all is a valid, empty result, unlike a value of another type, which is an error.
    if (it == j->end() || it->is_null()) return list;
    if (!it->is_array()) {
        if (why) *why = "field \"" + std::string(webapi::kPlayersKey) + "\" is not a list";
        return std::nullopt;
    }
    for (const json& row : *it) {
        Player p;
        // One bad row refuses the whole list, so the caller never gets a ranking with gaps, where
        // counting rows would give wrong ranks.
        if (!fillPlayer(row, p, why)) return std::nullopt;
        list.players.push_back(std::move(p));
    }
    return list;
}

std::optional<SystemStatus> parseSystemStatus(std::string_view text, std::string* why) {
    auto j = parseObject(text, why);
    if (!j) return std::nullopt;
    SystemStatus s;
    // The second field is read only if the first was accepted, so the reason names the first one
    // that failed.
    if (!readText(*j, webapi::kBotPercentageKey, s.botpercentage, why) ||
        !readText(*j, webapi::kMaintenanceKey, s.maintenance, why))
        return std::nullopt;
    return s;
}

std::optional<Versions> parseVersions(std::string_view text, std::string* why) {
    auto j = parseObject(text, why);
    if (!j) return std::nullopt;
    Versions v;
    auto it = j->find(webapi::kVersionsKey);
    if (it == j->end() || it->is_null()) return v;
    if (!it->is_array()) {
        if (why) *why = "field \"" + std::string(webapi::kVersionsKey) + "\" is not a list";
        return std::nullopt;
    }
    for (const json& row : *it) {
        if (!row.is_object()) {
            if (why) *why = "version entry is not an object";
            return std::nullopt;
        }
        Version ver;
        // Keys are taken by position: id, version, date, forceupdate. Their order in the catalogue
        // must stay the same as here.
        const auto& k = webapi::kVersionKeys;
        if (!readInt(row, k[0], ver.id, why) || !readText(row, k[1], ver.version, why) ||
            !readText(row, k[2], ver.date, why) || !readInt(row, k[3], ver.forceupdate, why))
            return std::nullopt;
        v.versions.push_back(std::move(ver));
    }
    return v;
}

}  // namespace tiltaro::backend
