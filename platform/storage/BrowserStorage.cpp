/*
 * Bridges the C++ preference and credential interfaces to the page's JavaScript. Small EM_JS
 * functions reach window.localStorage and the Module.tiltaroVault object, and pass strings back as
 * heap buffers that takeString copies and frees. Preferences are parsed into an in-memory map at
 * construction; reads are answered from that map, and a change updates it before the whole map is
 * written out as one JSON object. Credentials and secrets have no such copy here: each call goes
 * to the vault.
 */
#include "platform/storage/BrowserStorage.h"

#include <cstdlib>
#include <limits>

#include <emscripten.h>
#include <nlohmann/json.hpp>

namespace tiltaro {

namespace {

using nlohmann::json;

// clang-format off
// Returns a malloc'd copy of the entry, or null when absent or storage is unavailable.
EM_JS(char*, storage_get, (const char* key), {
    let v = null;
    try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    return v === null ? 0 : Module.tiltaroString(v);
});

// Browsers throw from setItem when the quota is exceeded or storage is denied; the catch turns
// that into 0 so the caller can log it.
EM_JS(int, storage_set, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; }
    catch (e) { return 0; }
});

// A page without a vault object and a name the vault does not hold both give undefined, hence null
// here.
EM_JS(char*, vault_get, (const char* name), {
    const v = Module.tiltaroVault ? Module.tiltaroVault.get(UTF8ToString(name)) : undefined;
    return v === undefined ? 0 : Module.tiltaroString(v);
});

EM_JS(void, vault_set, (const char* name, const char* value), {
    if (Module.tiltaroVault) Module.tiltaroVault.set(UTF8ToString(name), UTF8ToString(value));
});

EM_JS(void, vault_delete, (const char* name), {
    if (Module.tiltaroVault) Module.tiltaroVault.remove(UTF8ToString(name));
});

EM_JS(int, vault_persistent, (), {
    return Module.tiltaroVault && Module.tiltaroVault.persistent ? 1 : 0;
});
// clang-format on

std::optional<std::string> takeString(char* p) {
    // Null means no entry, which stays distinct from an entry holding an empty string.
    if (!p) return std::nullopt;
    std::string s(p);
    std::free(p);
    return s;
}

// Accepts only the two kinds a preference can hold, strings and 32-bit integers. 2147483647 is
// kept, while 2147483648, 1.5, true and null give nullopt, which load() counts as a dropped entry.
std::optional<PreferenceValue> valueFrom(const json& j) {
    if (j.is_string()) return PreferenceValue(j.get<std::string>());
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return PreferenceValue(static_cast<int32_t>(v));
    }
    return std::nullopt;
}

constexpr const char* kCredential = "credential";
// The prefix keeps secrets apart from the login: a secret named "credential" is stored as
// "secret:credential" and cannot overwrite it.
std::string secretName(std::string_view name) { return "secret:" + std::string(name); }

}  // namespace

BrowserPreferences::BrowserPreferences(std::string storageKey, Log& log)
    : storageKey_(std::move(storageKey)), log_(log) {
    load();
}

void BrowserPreferences::load() {
    std::optional<std::string> text = takeString(storage_get(storageKey_.c_str()));
    if (!text) return;
    // With exceptions turned off, malformed text yields a discarded value, tested below.
    json doc = json::parse(*text, nullptr, false);
    bool dropped = false;
    if (doc.is_discarded() || !doc.is_object()) {
        dropped = true;
    } else {
        // Entries are judged one by one: {"a":5,"b":1.5} keeps a, drops b and marks the text as
        // damaged.
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (auto v = valueFrom(it.value()))
                values_.insert_or_assign(it.key(), std::move(*v));
            else
                dropped = true;
        }
    }
    if (!dropped) return;
    // Kept aside, as the desktop keeps an unreadable file, so nothing is lost without a trace.
    const std::string aside =
        storageKey_ + ".corrupt-" + std::to_string(static_cast<long long>(emscripten_get_now()));
    storage_set(aside.c_str(), text->c_str());
    log_.error("Preferences: unreadable entries in local storage \"" + storageKey_ +
               "\"; kept as \"" + aside + "\", readable entries kept");
    // Must follow the copy above, since it overwrites the original entry with just the readable
    // values, or {} if there were none. The next load then finds valid JSON and does not report
    // the same damage again.
    persist();
}

void BrowserPreferences::persist() {
    json doc = json::object();
    // Each value is written as its own JSON type, so valueFrom restores a string as a string and
    // an integer as an integer.
    for (const auto& entry : values_)
        std::visit([&](const auto& v) { doc[entry.first] = v; }, entry.second);
    // On refusal the map keeps the new value, so reads in this session still see it.
    if (!storage_set(storageKey_.c_str(), doc.dump().c_str()))
        log_.error("Preferences: the browser refused to store them (storage full or disabled)");
}

void BrowserPreferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    persist();
}

std::string BrowserPreferences::getString(std::string_view key) const {
    return textOf(values_, key);
}

void BrowserPreferences::setInt(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    persist();
}

int32_t BrowserPreferences::getInt(std::string_view key) const { return intOf(values_, key); }

bool BrowserPreferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void BrowserPreferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // An absent key changes nothing, so the rewrite of local storage is skipped.
    if (it == values_.end()) return;
    values_.erase(it);
    persist();
}

BrowserCredentialStore::BrowserCredentialStore(Log& log) : log_(log) {
    if (!persistent())
        log_.warning(
            "Credentials: this page cannot keep secrets encrypted (not a secure origin); the "
            "login lasts until the page is closed");
}

bool BrowserCredentialStore::persistent() { return vault_persistent() != 0; }

bool BrowserCredentialStore::store(const Credential& credential) {
    const json doc = {{"username", credential.username}, {"password", credential.password}};
    vault_set(kCredential, doc.dump().c_str());
    return true;
}

std::optional<Credential> BrowserCredentialStore::read() const {
    std::optional<std::string> text = takeString(vault_get(kCredential));
    if (!text) return std::nullopt;
    json doc = json::parse(*text, nullptr, false);
    // The is_object test must come first, because indexing an array or a number by name throws. On
    // an object, a missing field is inserted as null, which then fails is_string.
    if (!doc.is_object() || !doc["username"].is_string() || !doc["password"].is_string()) {
        log_.error("Credentials: the saved credential is unreadable; it is ignored");
        return std::nullopt;
    }
    return Credential{doc["username"].get<std::string>(), doc["password"].get<std::string>()};
}

void BrowserCredentialStore::remove() { vault_delete(kCredential); }

bool BrowserCredentialStore::storeSecret(std::string_view name, std::string_view value) {
    // A string_view need not end in a null, so it is copied into a string first; both temporaries
    // live until the call returns.
    vault_set(secretName(name).c_str(), std::string(value).c_str());
    return true;
}

std::optional<std::string> BrowserCredentialStore::readSecret(std::string_view name) const {
    return takeString(vault_get(secretName(name).c_str()));
}

void BrowserCredentialStore::removeSecret(std::string_view name) {
    vault_delete(secretName(name).c_str());
}

}  // namespace tiltaro
