/*
 * Saves, looks up and deletes items through libsecret's blocking calls, each item identified by a
 * kind and a name. The public methods only choose the kind, name and label; put, get and clear
 * make the calls and log failures. The account credential is one JSON text under an empty name,
 * while other secrets are stored as plain text under their own names. reachable needs no instance
 * and can be asked before one is made.
 */
#include "platform/storage/SecretServiceCredentialStore.h"

#include <cstdlib>

#include <libsecret/secret.h>
#include <nlohmann/json.hpp>

namespace tiltaro {

namespace {

// The two kinds keep the credential apart from the secrets, so even a secret with an empty name
// cannot overwrite it.
constexpr const char* kCredentialKind = "credential";
constexpr const char* kSecretKind = "secret";
constexpr int kProbeTimeoutMs = 500;

const SecretSchema* schema() {
    // Static because libsecret takes a pointer to it. The entry with the null name ends the
    // attribute list, and SECRET_SCHEMA_NONE makes lookups match the schema name as well as the
    // attributes.
    static const SecretSchema s = {"org.tiltaro.Credential",
                                   SECRET_SCHEMA_NONE,
                                   {
                                       {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   },
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// Takes ownership: the error is freed here and must not be used afterwards. A null error gives
// "unknown error".
std::string takeError(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

}  // namespace

bool SecretServiceCredentialStore::reachable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Checked first because GLib may try to launch a bus of its own when no address is set.
    if (!address || !*address) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        // Called only to free the error; an unreachable bus is an ordinary answer and is not
        // logged.
        takeError(error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, nullptr, &error);
    // The reply holds its own data, so the connection can be released before the reply is checked,
    // which covers both outcomes.
    g_object_unref(bus);
    if (!reply) {
        takeError(error);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

bool SecretServiceCredentialStore::put(const char* kind, std::string_view name,
                                       const std::string& value, const std::string& label) {
    GError* error = nullptr;
    // A string_view need not end in a NUL, which the C call requires, hence the copy.
    const std::string n(name);
    // An item with the same kind and name is updated, not duplicated. The last nullptr ends the
    // variable list of attribute pairs.
    gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             value.c_str(), nullptr, &error, "kind", kind, "name",
                                             n.c_str(), nullptr);
    if (!ok) {
        log_.error("Credentials: Secret Service refused to store \"" + label +
                   "\": " + takeError(error));
        return false;
    }
    return true;
}

std::optional<std::string> SecretServiceCredentialStore::get(const char* kind,
                                                             std::string_view name) const {
    GError* error = nullptr;
    const std::string n(name);
    gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "kind", kind, "name",
                                               n.c_str(), nullptr);
    // A null value alone does not tell failure from absence: only a failure sets error, so a
    // missing item returns nullopt without a log line.
    if (error) {
        log_.error("Credentials: Secret Service lookup failed: " + takeError(error));
        return std::nullopt;
    }
    if (!value) return std::nullopt;
    std::string out(value);
    // Memory from libsecret must go back through its own free function, after the copy is made.
    secret_password_free(value);
    return out;
}

void SecretServiceCredentialStore::clear(const char* kind, std::string_view name) {
    GError* error = nullptr;
    const std::string n(name);
    secret_password_clear_sync(schema(), nullptr, &error, "kind", kind, "name", n.c_str(), nullptr);
    // The call also returns false when nothing matched, so the error is tested instead and
    // deleting a missing item stays silent.
    if (error)
        log_.error("Credentials: Secret Service could not delete an item: " + takeError(error));
}

bool SecretServiceCredentialStore::store(const Credential& credential) {
    // One JSON text keeps both fields in a single item, so they are replaced together. With the
    // replace handler, dump substitutes invalid UTF-8 instead of throwing.
    nlohmann::json doc = {{"username", credential.username}, {"password", credential.password}};
    return put(kCredentialKind, "",
               doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
               "Tiltaro account " + credential.username);
}

std::optional<Credential> SecretServiceCredentialStore::read() const {
    auto text = get(kCredentialKind, "");
    if (!text) return std::nullopt;
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // below.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    auto u = doc.is_object() ? doc.find("username") : doc.end();
    auto p = doc.is_object() ? doc.find("password") : doc.end();
    // The order matters: the iterators are dereferenced only once both are known to point at a
    // member.
    if (!doc.is_object() || u == doc.end() || p == doc.end() || !u->is_string() ||
        !p->is_string()) {
        log_.error(
            "Credentials: the saved credential in the Secret Service is unreadable; ignoring it");
        return std::nullopt;
    }
    return Credential{u->get<std::string>(), p->get<std::string>()};
}

void SecretServiceCredentialStore::remove() { clear(kCredentialKind, ""); }

bool SecretServiceCredentialStore::storeSecret(std::string_view name, std::string_view value) {
    return put(kSecretKind, name, std::string(value), "Tiltaro " + std::string(name));
}

std::optional<std::string> SecretServiceCredentialStore::readSecret(std::string_view name) const {
    return get(kSecretKind, name);
}

void SecretServiceCredentialStore::removeSecret(std::string_view name) { clear(kSecretKind, name); }

}  // namespace tiltaro
