// Whole numbers that travel as text: the account's "league_type", "level" and "rating" in the
// stored profile, and the "league_type" and "rating" another phone publishes. A text that is not a
// whole number counts as 0 and says so in the log, so a search, a room or a rating gain never works
// from a broken value.
#pragma once

#include <optional>
#include <string_view>

namespace tiltaro {
class IPreferences;
class Log;
}  // namespace tiltaro

namespace tiltaro::online {

// The whole number in `text`, nothing for anything else (empty text included).
std::optional<int> wholeNumber(std::string_view text);

// A stored account number: 0 when absent; 0 and a warning when its text is not a whole number.
int storedWholeNumber(const IPreferences& prefs, std::string_view key, Log& log);

// A number the other phone published under `key`: 0 when it is empty (a guest publishes nothing
// there) or not a whole number, with a log line naming the value.
int publishedWholeNumber(std::string_view text, std::string_view key, Log& log);

}  // namespace tiltaro::online
