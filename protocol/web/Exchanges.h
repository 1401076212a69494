// Every exchange between the game and tiltaro-web, declared once: the script name after the base
// URL, the form fields in the order the game sends them, what the reply is, and whether the form
// carries the player's session. The game builds its requests from these entries and tiltaro-web
// routes by them, so a name can only change in one place. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tiltaro::webapi {

// Sent with every request, always last.
inline constexpr std::string_view kTokenField = "token";
// The web session, sent just before "token" by every exchange that names a player.
inline constexpr std::string_view kSessionField = "session";
// The phone's long-lived device token from its first login or sign-up (the player record's
// "device"); a device the account knows is never held back by failed logins from elsewhere.
inline constexpr std::string_view kDeviceField = "device";

enum class ReplyKind {
    Player,        // a JSON player record
    TopList,       // a JSON object with "players", a list of player records in rank order
    SystemStatus,  // a JSON object with the two system switches
    Versions,      // a JSON object with "versions", the released versions
    RoomProof,     // a JSON object with the account proof for the room service
    Text,          // a plain-text body the game reads
    Ignored,       // any body counts as success
};

// One exchange; N is the number of its own fields (token and session come on top).
template <std::size_t N>
struct Exchange {
    std::string_view script;
    std::array<std::string_view, N> fields;
    ReplyKind reply;
    bool carriesSession;
};

// The same entry without its field count, for tables over every exchange.
struct ExchangeView {
    std::string_view script;
    std::span<const std::string_view> fields;
    ReplyKind reply;
    bool carriesSession;

    template <std::size_t N>
    constexpr ExchangeView(const Exchange<N>& e)  // NOLINT: every exchange is one of these
        : script(e.script), fields(e.fields), reply(e.reply), carriesSession(e.carriesSession) {}
};

// --- accounts and password reset ---
inline constexpr Exchange<3> kGetUser{
    "getuser.php", {"username", "password", kDeviceField}, ReplyKind::Player, false};
inline constexpr Exchange<4> kRegister{
    "register.php", {"username", "password", "email", "country"}, ReplyKind::Player, false};
inline constexpr Exchange<3> kPasswordResetMail{
    "passresetmail.php", {"email", "phrase", kDeviceField}, ReplyKind::Text, false};
// The reply is the account's username.
inline constexpr Exchange<4> kPasswordReset{
    "passresetaction.php", {"email", "phrase", "pass", kDeviceField}, ReplyKind::Text, false};
inline constexpr Exchange<1> kLogout{"logout.php", {"playerid"}, ReplyKind::Ignored, true};
// A short-lived signed proof of the account for the room service: a JSON object with
// kRoomProofKey and kRoomProofExpiresKey.
inline constexpr Exchange<1> kRoomProof{"roomproof.php", {"playerid"}, ReplyKind::RoomProof, true};

// --- results, rating and leagues ---
inline constexpr Exchange<5> kStoreMatch{
    "storematch.php",
    {"player1", "player2", "winner", "player1_score", "player2_score"},
    ReplyKind::Ignored,
    true};
inline constexpr Exchange<5> kStoreFriendlyMatch{
    "storefriendlymatch.php",
    {"player1", "player2", "winner", "player1_score", "player2_score"},
    ReplyKind::Ignored,
    true};
inline constexpr Exchange<2> kIncreaseRating{
    "increaserating.php", {"playerid", "increment"}, ReplyKind::Ignored, true};
// Both reply with the number of the player's new league group.
inline constexpr Exchange<3> kQualify{
    "qualify.php", {"id", "current_league", "current_league_id"}, ReplyKind::Text, true};
inline constexpr Exchange<3> kDrop{
    "drop.php", {"id", "current_league", "current_league_id"}, ReplyKind::Text, true};

// --- ranking lists ---
inline constexpr Exchange<2> kLeagueList{
    "getleague.php", {"playerid", "league"}, ReplyKind::TopList, true};
inline constexpr Exchange<4> kCountryList{"getcountrylist.php",
                                          {"playerid", "league", "country", "country_ranking"},
                                          ReplyKind::TopList,
                                          true};
inline constexpr Exchange<0> kGlobalList{"getgloballist.php", {}, ReplyKind::TopList, false};

// --- profile edits and account flags ---
// The reply is the service's message to show.
inline constexpr Exchange<2> kChangePassword{
    "changepassword.php", {"pass", "id"}, ReplyKind::Text, true};
inline constexpr Exchange<2> kChangeSkin{
    "changeskin.php", {"skin", "id"}, ReplyKind::Ignored, true};
// The reply is the skin "1" to "4", or kSkinUnknown.
inline constexpr Exchange<1> kGetSkin{"getskin.php", {"id"}, ReplyKind::Text, true};
inline constexpr std::string_view kSkinUnknown = "A problem occured";
inline constexpr Exchange<2> kChangeCountry{
    "changecountry.php", {"country", "id"}, ReplyKind::Ignored, true};
inline constexpr Exchange<1> kSetMatchTutored{
    "setmatchtutored.php", {"playerid"}, ReplyKind::Ignored, true};
inline constexpr Exchange<1> kSetTutored{"settutored.php", {"playerid"}, ReplyKind::Ignored, true};
inline constexpr Exchange<1> kSetRated{"setrated.php", {"playerid"}, ReplyKind::Ignored, true};

// --- public records ---
inline constexpr Exchange<0> kSystemStatus{"getsystemvars.php", {}, ReplyKind::SystemStatus, false};
inline constexpr Exchange<0> kVersionCheck{"versioncheck.php", {}, ReplyKind::Versions, false};

inline constexpr ExchangeView kAllExchanges[] = {
    kGetUser,
    kRegister,
    kSystemStatus,
    kPasswordResetMail,
    kPasswordReset,
    kStoreMatch,
    kStoreFriendlyMatch,
    kIncreaseRating,
    kQualify,
    kDrop,
    kLeagueList,
    kCountryList,
    kGlobalList,
    kChangePassword,
    kChangeSkin,
    kGetSkin,
    kChangeCountry,
    kSetMatchTutored,
    kSetTutored,
    kSetRated,
    kVersionCheck,
    kLogout,
    kRoomProof,
};

// --- reply keys ---
// A player record, in this order; "status" "0" marks a refusal with its message in "error".
inline constexpr std::array<std::string_view, 26> kPlayerKeys = {
    "id",         "username",    "password",        "country",        "email",
    "scored",     "received",    "rating",          "matches",        "wins",
    "status",     "losses",      "error",           "skincolor",      "league_ranking",
    "league",     "league_type", "country_ranking", "global_ranking", "winstreak",
    "losestreak", "tutored",     "matchtutored",    "askedtorate",    "session",
    kDeviceField};
inline constexpr std::string_view kRefusedStatus = "0";
inline constexpr std::string_view kPlayersKey = "players";
inline constexpr std::string_view kBotPercentageKey = "botpercentage";
inline constexpr std::string_view kMaintenanceKey = "maintenance";
inline constexpr std::string_view kVersionsKey = "versions";
inline constexpr std::string_view kRoomProofKey = "proof";
inline constexpr std::string_view kRoomProofExpiresKey = "expires_at";
inline constexpr std::array<std::string_view, 4> kVersionKeys = {"id", "version", "date",
                                                                 "forceupdate"};

constexpr const ExchangeView* findExchange(std::string_view script) {
    for (const ExchangeView& e : kAllExchanges)
        if (e.script == script) return &e;
    return nullptr;
}

}  // namespace tiltaro::webapi
