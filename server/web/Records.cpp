/*
 * Turns accounts, ranks, list rows, switches and versions into the JSON text sent to the client.
 * Single records are built as an ordered document, which keeps keys in the order they were first
 * set, and leave through dump(). The login record and the refusal start from the same set of empty
 * fields, so a refusal has all of these too. Ranking lists are appended straight to a string,
 * where names and countries pass an escaper and the other values are integers. Nothing is kept
 * between calls.
 */
#include "Records.h"

#include <nlohmann/json.hpp>

namespace tiltaro::web {
namespace {

using Json = nlohmann::ordered_json;

// The order here is the order on the wire, since the ordered object lists keys as they were
// inserted.
const char* const kPlayerFields[] = {
    "id",         "username",    "password",        "country",        "email",
    "scored",     "received",    "rating",          "matches",        "wins",
    "status",     "losses",      "error",           "skincolor",      "league_ranking",
    "league",     "league_type", "country_ranking", "global_ranking", "winstreak",
    "losestreak", "tutored",     "matchtutored",    "askedtorate"};

Json emptyPlayer() {
    Json j = Json::object();
    // Creates the keys in their final order; a later assignment replaces the value and leaves the
    // key where it is.
    for (const char* f : kPlayerFields) j[f] = "";
    return j;
}

std::string text(std::int64_t n) { return std::to_string(n); }
std::string flag(bool b) { return b ? "1" : "0"; }

std::string dump(const Json& j) {
    // Replace, not throw, should a stored text ever be invalid UTF-8.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Quoted and escaped; invalid UTF-8 is not expected here (inputs are checked)
// but is replaced rather than passed on.
void appendJsonString(std::string& out, const std::string& s) {
    // Bytes 0x20 to 0x7f other than the quote and the backslash can be copied as they are. One
    // other byte, such as either of the two in "é", sends the whole text through the library.
    bool plain = true;
    for (unsigned char c : s) plain = plain && c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
    if (plain) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string playerJson(const Account& a, const Ranks& r, const std::string& password,
                       const std::string& session, const std::string& device) {
    Json j = emptyPlayer();
    j["id"] = text(a.id);
    j["username"] = a.username;
    j["password"] = password;
    j["country"] = a.country;
    j["email"] = a.email;
    j["scored"] = text(a.scored);
    j["received"] = text(a.received);
    j["rating"] = text(a.rating);
    j["matches"] = text(a.matches);
    j["wins"] = text(a.wins);
    // "1" marks success; playerErrorJson() sets "0" and leaves the account fields empty.
    j["status"] = "1";
    j["losses"] = text(a.losses);
    j["error"] = "";
    j["skincolor"] = text(a.skincolor);
    j["league_ranking"] = text(r.league);
    j["league"] = text(a.league);
    j["league_type"] = text(a.leagueType);
    j["country_ranking"] = text(r.country);
    j["global_ranking"] = text(r.global);
    j["winstreak"] = text(a.winstreak);
    j["losestreak"] = text(a.losestreak);
    j["tutored"] = flag(a.tutored);
    j["matchtutored"] = flag(a.matchtutored);
    j["askedtorate"] = flag(a.askedtorate);
    // These two are not in kPlayerFields, so they come after "askedtorate" and are absent from a
    // refusal.
    j["session"] = session;
    j["device"] = device;
    return dump(j);
}

std::string playerErrorJson(const std::string& error) {
    Json j = emptyPlayer();
    j["status"] = "0";
    j["error"] = error;
    return dump(j);
}

// Lists are the hot read path, so they are written directly rather than
// through a JSON document.
std::string topListJson(const std::vector<ListRow>& rows, ListKind kind, std::int64_t firstRank) {
    // Each variant closes the quotes of the league_type value and opens those of the rank, so it
    // must stand exactly between the two.
    const char* rankField = kind == ListKind::League    ? "\",\"league_ranking\":\""
                            : kind == ListKind::Country ? "\",\"country_ranking\":\""
                                                        : "\",\"global_ranking\":\"";
    std::string out;
    // An estimate, not a limit: 50 rows reserve 6432 bytes, and longer names merely cost a
    // reallocation.
    out.reserve(32 + rows.size() * 128);
    out += "{\"players\":[";
    // Ranks count on by one even between equal ratings: three rows from 11 get 11, 12 and 13.
    // Being equal to firstRank also marks the first row, which takes no comma.
    std::int64_t rank = firstRank;
    for (const auto& row : rows) {
        // Only what a ranking row shows: never another player's address or id.
        if (rank != firstRank) out += ',';
        out += "{\"username\":";
        appendJsonString(out, row.username);
        out += ",\"country\":";
        appendJsonString(out, row.country);
        out += ",\"rating\":\"";
        out += text(row.rating);
        out += "\",\"league\":\"";
        out += text(row.league);
        out += "\",\"league_type\":\"";
        out += text(row.leagueType);
        out += rankField;
        out += text(rank++);
        out += "\"}";
    }
    out += "]}";
    return out;
}

std::string systemStatusJson(const SystemSwitches& s) {
    Json j = Json::object();
    j["botpercentage"] = s.botPercentage;
    j["maintenance"] = s.maintenance;
    return dump(j);
}

std::string versionsJson(const std::vector<VersionEntry>& versions) {
    // An explicit array, so that no versions at all give [] and not null.
    Json list = Json::array();
    for (const auto& v : versions) {
        Json e = Json::object();
        e["id"] = v.id;
        e["version"] = v.version;
        e["date"] = v.date;
        // A JSON number here, unlike the "1" and "0" text of the player flags.
        e["forceupdate"] = v.forceUpdate ? 1 : 0;
        list.push_back(std::move(e));
    }
    Json j = Json::object();
    j["versions"] = std::move(list);
    return dump(j);
}

}  // namespace tiltaro::web
