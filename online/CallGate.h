// Where every call from the other phone is checked before it changes anything on this one: who
// may send it (this phone, the opponent, the master client, the coin's owner, the shooter or the
// defender of the turn) and in which phases of the match it may come. One table (CallGate.cpp)
// holds a row for each call of the catalogue; a call that is not admitted is logged and dropped.
// Components bind their calls through the gate, never past it. What a value may be stays with the
// receiver.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "match/Match.h"
#include "platform/net/RpcDef.h"

namespace tiltaro {
class AppContext;
}

namespace tiltaro::online {

// Who may send a call, as a set: a call is taken when its sender plays any of the roles.
enum Role : std::uint8_t {
    Self = 1,       // this phone (a call to all runs here too)
    Opponent = 2,   // the other phone
    Master = 4,     // the master client, this phone or the other
    CoinOwner = 8,  // the phone that owns the coin now
    Shooter = 16,   // the phone whose turn it is, as this phone's match has it
    Defender = 32,  // the phone that defends the turn
};
using Roles = std::uint8_t;
inline constexpr Roles kAnyone = Self | Opponent;
inline constexpr Roles kNobody = 0;

// The phases a call may come in, as a set of bits over match::Phase, and one more: the opponent
// is away (this phone has paused for it and has not yet given it the match back), when nothing
// it says may move the match.
using Phases = std::uint8_t;
constexpr Phases phase(match::Phase p) { return static_cast<Phases>(1u << static_cast<int>(p)); }
inline constexpr Phases kOpponentAway = 1u << 5;
inline constexpr Phases kAnyPhase = 0x1F | kOpponentAway;

struct Admission {
    std::string_view call;
    Roles from = kAnyone;
    Phases in = kAnyPhase;
};

class CallGate {
public:
    // The table's row for a call; null for a call the catalogue does not have.
    static const Admission* rowOf(std::string_view call);
    // Every row, in the catalogue's order.
    static std::span<const Admission> table();

    // Whether a call of `call` from `info`'s sender may change this phone now; logs a refusal.
    static bool admits(AppContext& app, std::string_view call, const RpcInfo& info);

    // Binds `def` on `view`: `handler` runs only for calls the table admits.
    template <class... Args, class F>
    static void bind(AppContext& app, NetworkView& view, const RpcDef<Args...>& def, F handler) {
        net::bind(view, def,
                  [&app, name = def.name, h = std::move(handler)](const Args&... args,
                                                                  const RpcInfo& info) {
                      if (!admits(app, name, info)) return;
                      if constexpr (std::is_invocable_v<F&, const Args&..., const RpcInfo&>)
                          h(args..., info);
                      else
                          h(args...);
                  });
    }
};

}  // namespace tiltaro::online
