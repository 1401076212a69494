/*
 * Reads whole numbers out of text with one strict parser, wholeNumber, and turns its refusals into
 * 0 plus a log line for the two functions that need a plain int.
 */
#include "online/StoredNumbers.h"

#include <charconv>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::online {

std::optional<int> wholeNumber(std::string_view text) {
    // std::from_chars takes a leading minus but no plus, so "+7" reads as 7 only once its sign is
    // gone.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses leftovers: "12a" stops at the "a" and gives nothing. A number too
    // large for int fails through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int storedWholeNumber(const IPreferences& prefs, std::string_view key, Log& log) {
    if (!prefs.hasKey(key)) return 0;
    const std::string text = prefs.getString(key);
    // A value kept as an integer reads as empty text.
    if (text.empty()) return prefs.getInt(key);
    if (auto value = wholeNumber(text)) return *value;
    log.warning("Stored \"" + std::string(key) + "\" is \"" + text +
                "\", not a whole number; counting it as 0.");
    return 0;
}

int publishedWholeNumber(std::string_view text, std::string_view key, Log& log) {
    if (auto value = wholeNumber(text)) return *value;
    if (text.empty())
        log.info("The opponent publishes no \"" + std::string(key) +
                 "\" (a guest); counting it as 0.");
    else
        log.error("The opponent's \"" + std::string(key) + "\" is \"" + std::string(text) +
                  "\", not a whole number; counting it as 0.");
    return 0;
}

}  // namespace tiltaro::online
