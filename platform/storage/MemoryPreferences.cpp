/*
 * Writes replace whatever the key held, even a value of the other type; reads go through textOf
 * and intOf.
 */
#include "platform/storage/MemoryPreferences.h"

namespace tiltaro {

void MemoryPreferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}
std::string MemoryPreferences::getString(std::string_view key) const {
    return textOf(values_, key);
}
void MemoryPreferences::setInt(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
}
int32_t MemoryPreferences::getInt(std::string_view key) const { return intOf(values_, key); }
// True for a value of either type, so getInt can return 0 for a text key that exists.
bool MemoryPreferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}
void MemoryPreferences::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

}  // namespace tiltaro
