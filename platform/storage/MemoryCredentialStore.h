// A credential store that forgets everything when it goes away; for tests.
#pragma once

#include <map>

#include "platform/storage/Preferences.h"

namespace tiltaro {

// Holds at most one credential and any number of named secrets, copied into its own members, so
// nothing outlives the object. The credential and the secrets are independent: removing one leaves
// the other alone, and both kinds of write report success.
class MemoryCredentialStore : public ICredentialStore {
public:
    bool store(const Credential& credential) override {
        credential_ = credential;
        return true;
    }
    std::optional<Credential> read() const override { return credential_; }
    void remove() override { credential_.reset(); }
    bool storeSecret(std::string_view name, std::string_view value) override {
        secrets_.insert_or_assign(std::string(name), std::string(value));
        return true;
    }
    std::optional<std::string> readSecret(std::string_view name) const override {
        auto it = secrets_.find(name);
        if (it == secrets_.end()) return std::nullopt;
        return it->second;
    }
    void removeSecret(std::string_view name) override {
        if (auto it = secrets_.find(name); it != secrets_.end()) secrets_.erase(it);
    }

private:
    std::optional<Credential> credential_;
    // std::less<> lets find take a string_view without building a std::string first.
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace tiltaro
