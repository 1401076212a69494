// Preferences kept in memory only, for tests and the headless runner.
#pragma once

#include "platform/storage/PreferenceValues.h"
#include "platform/storage/Preferences.h"

namespace tiltaro {

// Serves every preference call from one map that lives and dies with the object, and gives callers
// read access to that map.
class MemoryPreferences : public IPreferences {
public:
    void setString(std::string_view key, std::string_view value) override;
    std::string getString(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    int32_t getInt(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;

    // A reference to the live map, so later writes show through it.
    const PreferenceMap& values() const { return values_; }

private:
    PreferenceMap values_;
};

}  // namespace tiltaro
