// Preferences in a JSON file in the per-user data folder. Every write updates memory (visible to
// the next read at once) and replaces the file atomically. A file that cannot be read is logged,
// kept aside as "<file>.corrupt-<timestamp>", and the store starts empty.
#pragma once

#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/PreferenceValues.h"
#include "platform/storage/Preferences.h"

namespace tiltaro {

class FilePreferences : public IPreferences {
public:
    FilePreferences(std::string path, Log& log);

    // <userDataDir()>/prefs.json
    static std::string defaultPath();

    void setString(std::string_view key, std::string_view value) override;
    std::string getString(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    int32_t getInt(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;

    const std::string& path() const { return path_; }

private:
    void load();
    void persist();

    std::string path_;
    Log& log_;
    PreferenceMap values_;
};

}  // namespace tiltaro
