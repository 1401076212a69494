/*
 * Turns stored or typed text into numbers and colours and works out levels, streaks and display
 * texts from them. The number parsers report bad text through a fallback value, and the level and
 * streak code builds on that by passing 0. The streak counters live in the preferences as decimal
 * text, so each update is a read, a parse and a write.
 */
#include "core/Rules.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/engine/Random.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::core {

Color ToColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    std::string text(hex);
    // Six digits get an opaque alpha: "FF8C42" is read as FF8C42FF. Text without a leading hex
    // digit leaves v at 0, which is black with alpha 0.
    if (text.size() == 6) text += "FF";
    uint32_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v, 16);
    return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
            (v & 0xFF) / 255.0f};
}

int parseIntOr(std::string_view text, int fallback) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // from_chars takes a minus sign but no plus sign, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12a", "12 " and a number too large for an int all give the
    // fallback.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
    return v;
}

float parseFloatOr(std::string_view text, float fallback) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
    return v;
}

int CalculateLevel(std::string_view rating_as_text) {
    int r = parseIntOr(rating_as_text, 0);
    if (r < 0) r = 0;
    float root = std::sqrt(static_cast<float>(r));
    // Level n starts at 100 * (n - 1)^2: a rating of 250 has the root 15.8, which gives 1 + 1 =
    // level 2.
    return static_cast<int>(std::floor(root * 0.1f)) + 1;
}

int CalculateMinRating(float level) {
    // The inverse of CalculateLevel: level 3 gives 2 / 0.1 = 20 steps, so a rating of 400.
    float steps = (level - 1.0f) / 0.1f;
    return static_cast<int>(std::floor(steps * steps));
}

bool RollDice(Random& random) { return random.rangeFloat(0.0f, 100.0f) <= 33.0f; }

void IncreaseStreak(IPreferences& prefs, bool won) {
    const char* reset = won ? "losestreak" : "winstreak";
    const char* grow = won ? "winstreak" : "losestreak";
    // A win ends a losing streak and the other way round, so after each call one counter is "0"
    // and the other at least one higher than before.
    prefs.setString(reset, "0");
    int current = parseIntOr(prefs.getString(grow), 0);
    prefs.setString(grow, std::to_string(current + 1));
}

std::string GetLeagueName(int leagueType) {
    static const char* const kNames[] = {"Wooden",   "Bronze",  "Silver",  "Gold",
                                         "Platinum", "Diamond", "Splinter"};
    if (leagueType < 0 || leagueType > 6) return "";
    return kNames[leagueType];
}

std::string shortNumber(float value) {
    char buf[32];
    // The upper bound keeps llround far inside its range; larger values and fractions such as 2.5
    // take the %g form.
    if (std::fabs(value - std::round(value)) < 1e-6f && std::fabs(value) < 1e9f) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(value)));
    } else {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    }
    return buf;
}

}  // namespace tiltaro::core
