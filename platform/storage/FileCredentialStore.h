// The saved credential and secrets in a file only the user can read (mode 0600), replaced
// atomically on every change. Used where no Secret Service is reachable. Secret values are never
// written to the log.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/Preferences.h"

namespace tiltaro {

class FileCredentialStore : public ICredentialStore {
public:
    FileCredentialStore(std::string path, Log& log);

    bool store(const Credential& credential) override;
    std::optional<Credential> read() const override;
    void remove() override;
    bool storeSecret(std::string_view name, std::string_view value) override;
    std::optional<std::string> readSecret(std::string_view name) const override;
    void removeSecret(std::string_view name) override;

    const std::string& path() const { return path_; }

private:
    void load();
    bool persist();

    std::string path_;
    Log& log_;
    std::optional<Credential> credential_;
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace tiltaro
