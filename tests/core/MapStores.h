#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/storage/Preferences.h"

namespace tiltaro::testing {

// Plain in-memory stores, enough to watch which keys the rules touch.
class MapPreferences : public IPreferences {
public:
    // One map holds both value types, so setting a key replaces a value of the other type. Reading
    // with the wrong getter gives the default: text "3" read by getInt yields 0. std::less<> lets
    // find() take a string_view without building a string.
    std::map<std::string, std::variant<std::string, int32_t>, std::less<>> values;
    void setString(std::string_view k, std::string_view v) override {
        values[std::string(k)] = std::string(v);
    }
    std::string getString(std::string_view k) const override {
        auto it = values.find(k);
        if (it == values.end()) return "";
        auto* s = std::get_if<std::string>(&it->second);
        return s ? *s : "";
    }
    void setInt(std::string_view k, int32_t v) override { values[std::string(k)] = v; }
    int32_t getInt(std::string_view k) const override {
        auto it = values.find(k);
        if (it == values.end()) return 0;
        auto* i = std::get_if<int32_t>(&it->second);
        return i ? *i : 0;
    }
    bool hasKey(std::string_view k) const override { return values.find(k) != values.end(); }
    void deleteKey(std::string_view k) override {
        auto it = values.find(k);
        // Erasing by iterator avoids building a string for the key, and a missing key is simply
        // ignored.
        if (it != values.end()) values.erase(it);
    }
};

class MapCredentials : public ICredentialStore {
public:
    std::optional<Credential> credential;
    std::map<std::string, std::string, std::less<>> secrets;
    // Storing reports success in both methods, so failure paths are not exercised through this
    // class.
    bool store(const Credential& c) override {
        credential = c;
        return true;
    }
    std::optional<Credential> read() const override { return credential; }
    // Clears the name and password together but leaves the named secrets, which have to be removed
    // one by one.
    void remove() override { credential.reset(); }
    bool storeSecret(std::string_view n, std::string_view v) override {
        secrets[std::string(n)] = v;
        return true;
    }
    std::optional<std::string> readSecret(std::string_view n) const override {
        auto it = secrets.find(n);
        if (it == secrets.end()) return std::nullopt;
        return it->second;
    }
    void removeSecret(std::string_view n) override {
        auto it = secrets.find(n);
        if (it != secrets.end()) secrets.erase(it);
    }
};

}  // namespace tiltaro::testing
