// The lobby's search filter: a small SQL subset over a room's lobby-visible properties.
//
//   expr       := or
//   or         := and ("OR" and)*
//   and        := not ("AND" not)*
//   not        := "NOT" not | "(" expr ")" | comparison
//   comparison := operand ("=" | "<>" | "<" | "<=" | ">" | ">=") operand
//               | operand "BETWEEN" operand "AND" operand
//   operand    := property name | signed integer | 'single-quoted string, '' for a quote'
//
// Keywords are case-insensitive. Anything else is refused with the position and a reason.
// Comparisons follow SQL's three-valued logic: a missing property, or an int compared with a
// string, is unknown, and a room matches only when the whole filter is true. The filter is
// evaluated here and never handed to a database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/wire/WireValue.h"

namespace tiltaro::rooms {

inline constexpr std::size_t kMaxFilterBytes = 1024;
inline constexpr int kMaxFilterDepth = 24;

class LobbyFilter {
public:
    struct Error {
        std::size_t position = 0;
        std::string reason;
        std::string text() const;  // "at 12: expected ..."
    };
    // An empty (or all-blank) text matches every room.
    static std::variant<LobbyFilter, Error> parse(std::string_view text);

    bool matches(const wire::Properties& lobbyProperties) const;
    bool matchesAll() const { return nodes_.empty(); }

private:
    friend class FilterParser;
    struct Operand {
        enum class Kind : std::uint8_t { Property, Int, Text } kind = Kind::Int;
        std::int64_t number = 0;
        std::string text;  // property name or string literal
    };
    enum class Op : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge, Between, And, Or, Not };
    struct Node {
        Op op = Op::Eq;
        int left = -1, right = -1;  // child nodes of And / Or / Not
        Operand a, b, c;            // operands of comparisons (c: BETWEEN's upper bound)
    };
    enum class Truth : std::uint8_t { False, True, Unknown };

    Truth eval(int node, const wire::Properties& props) const;

    std::vector<Node> nodes_;
    int root_ = -1;
};

}  // namespace tiltaro::rooms
