// The roster as embedded at build time from data/roster.tsv; read through makeRoster().
#pragma once

#include <span>
#include <string_view>

namespace tiltaro::botmatch::detail {

struct EmbeddedRosterRow {
    std::string_view nickname;
    std::string_view country;
};

extern const std::span<const EmbeddedRosterRow> embeddedRoster;

}  // namespace tiltaro::botmatch::detail
