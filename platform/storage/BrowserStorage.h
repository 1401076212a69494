// The stores of a browser page. Preferences live in the page's local storage as one JSON object,
// rewritten on every change. Secrets (the saved credential and the web session) never reach
// storage in the clear: the page keeps them in a vault encrypted with AES-GCM under a key that
// IndexedDB holds and that cannot be exported; where the browser offers no such key (a page not
// served from a secure origin) they are kept in memory for the page's life only.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/PreferenceValues.h"
#include "platform/storage/Preferences.h"

namespace tiltaro {

class BrowserPreferences : public IPreferences {
public:
    // storageKey: the local-storage entry holding the JSON object.
    BrowserPreferences(std::string storageKey, Log& log);

    void setString(std::string_view key, std::string_view value) override;
    std::string getString(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    int32_t getInt(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;

private:
    void load();
    void persist();

    std::string storageKey_;
    Log& log_;
    PreferenceMap values_;
};

class BrowserCredentialStore : public ICredentialStore {
public:
    explicit BrowserCredentialStore(Log& log);

    bool store(const Credential& credential) override;
    std::optional<Credential> read() const override;
    void remove() override;
    bool storeSecret(std::string_view name, std::string_view value) override;
    std::optional<std::string> readSecret(std::string_view name) const override;
    void removeSecret(std::string_view name) override;

    // False while secrets are kept for this page's life only.
    static bool persistent();

private:
    Log& log_;
};

}  // namespace tiltaro
