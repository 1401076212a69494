// Everything two devices tell each other in an online match: the lobby, the room and player
// properties, the search filters, every call with its argument types and usual target, the
// scene objects' network ids and the stream layouts. The names travel on the wire and are used
// exactly as written here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/net/Network.h"
#include "platform/net/RpcDef.h"

namespace tiltaro::online {

// ---- lobby and rooms ----
inline constexpr std::string_view kLobby = "Globby";
inline constexpr int kMaxPlayers = 2;

namespace roomkey {
inline constexpr std::string_view Kind = "C0";  // int: kind of room, below
inline constexpr std::string_view Level =
    "C1";  // int: the creator's level (0 for guest and friend rooms)
inline constexpr std::string_view Code =
    "C2";  // string: friend room code, or the previous room's name
}  // namespace roomkey

inline constexpr int kGuestRoom = 0;
inline constexpr int kRegisteredRoom = 1;
inline constexpr int kFriendRoom = 2;

namespace playerkey {
inline constexpr std::string_view Skin = "skin";
inline constexpr std::string_view Country = "country";
inline constexpr std::string_view LeagueType = "league_type";
inline constexpr std::string_view Rating = "rating";
}  // namespace playerkey

// A string literal of the filter language: quotes around, every quote inside doubled, so the
// text is only ever compared as one value.
inline std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// A registered player's search n (1, 2, 3) around its league L: "C0 = 1 AND C1 BETWEEN L-n AND
// L+n".
inline std::string registeredFilter(int league, int attempt) {
    return "C0 = 1 AND C1 BETWEEN " + std::to_string(league - attempt) + " AND " +
           std::to_string(league + attempt);
}
inline std::string guestFilter() { return "C0 = 0 AND C1 = 0"; }
inline std::string friendFilter(std::string_view code) {
    return "C0 = 2 AND C1 = 0 AND C2 = " + quoted(code);
}

inline RoomOptions randomRoomOptions(bool registered, int level) {
    RoomOptions o;
    o.maxPlayers = kMaxPlayers;
    o.customProperties = {{std::string(roomkey::Kind), registered ? kRegisteredRoom : kGuestRoom},
                          {std::string(roomkey::Level), registered ? level : 0}};
    o.lobbyProperties = {std::string(roomkey::Kind), std::string(roomkey::Level)};
    return o;
}
// Friend rooms (code: the room code) and rematch rooms (code: the previous room's name).
inline RoomOptions friendRoomOptions(const std::string& code) {
    RoomOptions o;
    o.maxPlayers = kMaxPlayers;
    o.customProperties = {{std::string(roomkey::Kind), kFriendRoom},
                          {std::string(roomkey::Level), 0},
                          {std::string(roomkey::Code), code}};
    o.lobbyProperties = {std::string(roomkey::Kind), std::string(roomkey::Level),
                         std::string(roomkey::Code)};
    return o;
}

// ---- network ids of the scene objects (the same on both devices) ----
namespace viewid {
inline constexpr std::uint32_t GameManager = 1;  // OnlineMatchManager
inline constexpr std::uint32_t PowerUps = 2;     // OnlineMeters
inline constexpr std::uint32_t Emojis = 3;       // EmojiExchange
inline constexpr std::uint32_t Focus = 4;        // OnlineFocusCheck
inline constexpr std::uint32_t Keeper = 5;  // OnlineKeeper of the bottom goal (the first player's)
inline constexpr std::uint32_t GoalSign = 6;   // GoalSignSync
inline constexpr std::uint32_t Coin = 7;       // OnlineShotController
inline constexpr std::uint32_t KeeperTop = 8;  // OnlineKeeper of the top goal (the second player's)
}  // namespace viewid

// ---- calls, by receiver: name, argument types, usual target ----
namespace rpc {
using T = RpcTarget;

// OnlineMatchManager
inline constexpr RpcDef<std::string, std::string, std::string> SetOpponentName{"SetOpponentName",
                                                                               T::Others};
inline constexpr RpcDef<int> ChangeDeskColor{"ChangeDeskColor", T::Others};
inline constexpr RpcDef<float> CorrectTime{"CorrectTime", T::Others};
inline constexpr RpcDef<> StartShotClock{"StartShotClock", T::All};
inline constexpr RpcDef<> StopShotClock{"_StopShotClock", T::All};
inline constexpr RpcDef<> ResetShotClock{"ResetShotClock", T::All};
inline constexpr RpcDef<> ResetClockAfterFirstShot{"ResetClockAfterFirstShot", T::All};
inline constexpr RpcDef<int> SetOpponentScore{"SetOpponentScore", T::OthersBuffered};
// The sender's regular time is over: its own score, then the receiver's, as the sender counts them.
// Each phone sends it at its own whistle; the master client's comes once it has the other's and
// settles the result on both, so a goal in the last moment counts on both phones or on neither.
inline constexpr RpcDef<int, int> TimeIsUp{"TimeIsUp", T::Others};
inline constexpr RpcDef<float, float> ActivateCollectible{"ActivateCollectible", T::All};
inline constexpr RpcDef<> ActivateRematch{"ActivateRematch", T::Others};
inline constexpr RpcDef<> StartRematch{"StartRematch", T::All};
inline constexpr RpcDef<> RematchDeclined{"RematchDeclined", T::All};
inline constexpr RpcDef<> SetOpponentAdClosed{"SetOpponentAdClosed", T::Others};
inline constexpr RpcDef<> StartTheRematch{"StartTheRematch", T::All};

// OnlineShotController
inline constexpr RpcDef<Vec2> ShootTheBall{"ShootTheBall", T::AllViaServer};
inline constexpr RpcDef<> SwitchTurns{"SwitchTurns", T::AllBuffered};
// Others at the end of a turn; all (sendTo) at a keeper contact and at a goal.
inline constexpr RpcDef<Vec3> CorrectCoinPosition{"CorrectCoinPosition", T::Others};
inline constexpr RpcDef<Quat> CorrectCoinRotation{"CorrectCoinRotation", T::Others};
inline constexpr RpcDef<Vec2> CorrectCoinVelocity{"CorrectCoinVelocity", T::All};
inline constexpr RpcDef<> GoalIn{"GoalIn", T::All};
inline constexpr RpcDef<> Vibrator{"Vibrator", T::All};
inline constexpr RpcDef<> HideCollectible{"HideCollectible", T::All};
inline constexpr RpcDef<> PlayCollectibleSound{"PlayCollectibleSound", T::All};
inline constexpr RpcDef<> PlayPowerupSound{"PlayPowerupSound", T::All};
inline constexpr RpcDef<std::string> ActivatePowerupText{"ActivatePowerupText", T::All};
inline constexpr RpcDef<Vec3, Vec3> ShowFreezer{"ShowFreezer", T::All};
inline constexpr RpcDef<> HideFreezer{"HideFreezer", T::All};
inline constexpr RpcDef<float> RepositionCoinForPenalty{"RepositionCoinForPenalty", T::All};

// OnlineMeters
inline constexpr RpcDef<float> SetOpponentPowerUpValue{"SetOpponentPowerUpValue", T::Others};

// OnlineKeeper; HandAim on the player object has Freeze and Unfreeze too
inline constexpr RpcDef<float> TurnFinger{"TurnFinger", T::AllViaServer};
inline constexpr RpcDef<> Freeze{"Freeze", T::All};
inline constexpr RpcDef<> Unfreeze{"Unfreeze", T::All};

// HandSkinSync on the player object
inline constexpr RpcDef<std::string> ShowMySkin{"ShowMySkin", T::Others};

// EmojiExchange: SendEmoji[0] is "SendEmoji1", ..., SendEmoji[7] is "SendEmoji8"
inline constexpr std::array<RpcDef<>, 8> SendEmoji{{{"SendEmoji1", T::Others},
                                                    {"SendEmoji2", T::Others},
                                                    {"SendEmoji3", T::Others},
                                                    {"SendEmoji4", T::Others},
                                                    {"SendEmoji5", T::Others},
                                                    {"SendEmoji6", T::Others},
                                                    {"SendEmoji7", T::Others},
                                                    {"SendEmoji8", T::Others}}};

// OnlineFocusCheck; the sender pushes StartCountDown and KickMe out at once (sendOutgoingCommands)
inline constexpr RpcDef<> StartCountDown{"StartCountDown", T::Others};
inline constexpr RpcDef<> StopCountdown{"StopCountdown", T::Others};
inline constexpr RpcDef<> KickMe{"KickMe", T::OthersBuffered};
}  // namespace rpc

// ---- state streams: values in order, the owner writes and the others read ----
//   GoalSignSync:  bool (the goal-sign image's renderer enabled)
//   DefendingHand: bool x 4 (box colliders 1-4), bool (circle collider 1), bool x 2 (sprite
//                  renderers 1-2)
//   HandAim:       float (the hand's target angle, degrees)
inline constexpr int kGoalSignStreamValues = 1;
inline constexpr int kDefendingHandStreamValues = 7;
inline constexpr int kHandAimStreamValues = 1;

}  // namespace tiltaro::online
