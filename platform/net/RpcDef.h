// Typed calls: a definition names the method, its argument types and its usual target, so the
// sender and the receiver are written against the same line of the message catalogue.
//
//   inline constexpr RpcDef<Vec2> ShootTheBall{"ShootTheBall", RpcTarget::AllViaServer};
//   net::bind(view, ShootTheBall, [this](Vec2 shot) { ... });
//   net::send(view, ShootTheBall, shot);
//
// A received call whose arguments do not match the definition is logged and dropped; it never
// reaches the handler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/net/NetworkView.h"

namespace tiltaro {

template <class... Args>
struct RpcDef {
    std::string_view name;
    RpcTarget target;
};

namespace net {

namespace detail {
template <class... Args>
std::string signature() {
    std::string s;
    ((s += (s.empty() ? "" : ", "), s += typeName(NetValue(Args{}))), ...);
    return "(" + s + ")";
}
inline std::string signatureOf(const NetArgs& args) {
    std::string s;
    for (const auto& a : args) s += (s.empty() ? "" : ", "), s += typeName(a);
    return "(" + s + ")";
}
template <class... Args, std::size_t... I>
bool matches(const NetArgs& a, std::index_sequence<I...>) {
    return a.size() == sizeof...(Args) && (std::holds_alternative<Args>(a[I]) && ...);
}
}  // namespace detail

template <class... Args>
void send(NetworkView& view, const RpcDef<Args...>& def, std::type_identity_t<Args>... args) {
    view.rpc(std::string(def.name), def.target, NetArgs{NetValue(std::move(args))...});
}

template <class... Args>
void sendTo(NetworkView& view, const RpcDef<Args...>& def, RpcTarget target,
            std::type_identity_t<Args>... args) {
    view.rpc(std::string(def.name), target, NetArgs{NetValue(std::move(args))...});
}

// handler takes the arguments, optionally followed by const RpcInfo&.
template <class... Args, class F>
void bind(NetworkView& view, const RpcDef<Args...>& def, F handler) {
    static_assert((std::is_constructible_v<NetValue, Args> && ...),
                  "argument types must be network value types");
    Log* log = &view.log();
    std::string name(def.name);
    view.onRpc(name, [log, name, h = std::move(handler)](const NetArgs& a, const RpcInfo& info) {
        using Seq = std::index_sequence_for<Args...>;
        if (!detail::matches<Args...>(a, Seq{})) {
            log->error("Call " + name + " dropped: expected " + detail::signature<Args...>() +
                       ", received " + detail::signatureOf(a));
            return;
        }
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if constexpr (std::is_invocable_v<F&, const Args&..., const RpcInfo&>)
                h(std::get<Args>(a[I])..., info);
            else
                h(std::get<Args>(a[I])...);
        }
        (Seq{});
    });
}

}  // namespace net
}  // namespace tiltaro
