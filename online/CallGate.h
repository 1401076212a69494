// Where every call from the other phone is checked before it changes anything on this one: who
// may send it (either phone, the master client, the coin's owner) and in which phases of the match
// it may come. One table (CallGate.cpp) holds a row for each call of the catalogue; a call that is
// not admitted is logged and dropped. Components bind their calls through the gate, never past it.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "match/Match.h"
#include "platform/net/RpcDef.h"

namespace tiltaro {
class AppContext;
}

namespace tiltaro::online {

// Who may send a call.
enum class Sender : std::uint8_t {
    Anyone,     // either phone
    Master,     // the master client
    CoinOwner,  // the phone that owns the coin
};

// The phases a call may come in, as a set of bits over match::Phase.
using Phases = std::uint8_t;
constexpr Phases phase(match::Phase p) { return static_cast<Phases>(1u << static_cast<int>(p)); }
inline constexpr Phases kAnyPhase = 0x1F;

struct Admission {
    std::string_view call;
    Sender from = Sender::Anyone;
    Phases in = kAnyPhase;
};

class CallGate {
public:
    // The table's row for a call; null for a call the catalogue does not have.
    static const Admission* rowOf(std::string_view call);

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
