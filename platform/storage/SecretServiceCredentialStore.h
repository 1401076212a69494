// The saved credential and secrets in the desktop's Secret Service (GNOME Keyring, KWallet),
// under the schema "org.tiltaro.Credential".
#pragma once

#include "platform/engine/Log.h"
#include "platform/storage/Preferences.h"

namespace tiltaro {

class SecretServiceCredentialStore : public ICredentialStore {
public:
    explicit SecretServiceCredentialStore(Log& log) : log_(log) {}

    // True when a session bus is configured and a Secret Service currently owns its name there.
    // Asks the bus with a short time-out and never starts a service, so it cannot hang start-up.
    static bool reachable();

    bool store(const Credential& credential) override;
    std::optional<Credential> read() const override;
    void remove() override;
    bool storeSecret(std::string_view name, std::string_view value) override;
    std::optional<std::string> readSecret(std::string_view name) const override;
    void removeSecret(std::string_view name) override;

private:
    bool put(const char* kind, std::string_view name, const std::string& value,
             const std::string& label);
    std::optional<std::string> get(const char* kind, std::string_view name) const;
    void clear(const char* kind, std::string_view name);

    Log& log_;
};

}  // namespace tiltaro
