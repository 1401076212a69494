// Stored preferences: a flat map from a key to a text or a 32-bit integer, kept across restarts,
// and the protected store of the one saved credential.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiltaro {

class IPreferences {
public:
    virtual ~IPreferences() = default;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual std::string getString(std::string_view key) const = 0;  // "" when absent
    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual int32_t getInt(std::string_view key) const = 0;  // 0 when absent
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
};

struct Credential {
    std::string username;
    std::string password;
};

class ICredentialStore {
public:
    virtual ~ICredentialStore() = default;
    virtual bool store(const Credential& credential) = 0;
    virtual std::optional<Credential> read() const = 0;
    virtual void remove() = 0;
    // A second secret kept beside the credential (the web service's session credential).
    virtual bool storeSecret(std::string_view name, std::string_view value) = 0;
    virtual std::optional<std::string> readSecret(std::string_view name) const = 0;
    virtual void removeSecret(std::string_view name) = 0;
};

}  // namespace tiltaro
