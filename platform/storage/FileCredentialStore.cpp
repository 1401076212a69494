/*
 * Keeps the credential and named secrets in memory and mirrors them to one JSON file. The
 * constructor loads the file once; reads are then answered from memory, and each change rewrites
 * the whole file through persist(). A damaged file is set aside, and the entries that could be
 * read are written back.
 */
#include "platform/storage/FileCredentialStore.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/AtomicFile.h"

namespace tiltaro {

namespace {
using nlohmann::json;
constexpr mode_t kOwnerOnly = 0600;
}  // namespace

FileCredentialStore::FileCredentialStore(std::string path, Log& log)
    : path_(std::move(path)), log_(log) {
    if (auto err = makeDirectories(parentDirectory(path_), 0700); !err.empty())
        log_.error("Credentials: " + err);
    load();
}

// A leftover temporary file is an unfinished write and is deleted first; path_ still holds the
// last complete state.
void FileCredentialStore::load() {
    ::unlink(temporaryPathFor(path_).c_str());

    struct stat st {};
    // 077 covers the group and other bits: 0644 leaves 044 and is tightened, 0600 leaves 0.
    if (::stat(path_.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        log_.warning("Credentials: " + path_ +
                     " was readable by others; restricting it to the owner");
        ::chmod(path_.c_str(), kOwnerOnly);
    }

    FileRead read = readWholeFile(path_);
    if (read.status == ReadStatus::Missing) return;

    bool valid = false;
    if (read.status == ReadStatus::Ok) {
        json doc = json::parse(read.contents, nullptr, false);
        if (!doc.is_discarded() && doc.is_object()) {
            // From here a bad entry clears valid but does not stop the reading, so good secrets
            // beside it are still kept.
            valid = true;
            if (auto c = doc.find("credential"); c != doc.end()) {
                // find() on a JSON value that is not an object returns end(), so both lookups may
                // come before the is_object() test.
                auto u = c->find("username");
                auto p = c->find("password");
                if (c->is_object() && u != c->end() && p != c->end() && u->is_string() &&
                    p->is_string())
                    credential_ = Credential{u->get<std::string>(), p->get<std::string>()};
                else
                    valid = false;
            }
            if (auto s = doc.find("secrets"); s != doc.end()) {
                if (!s->is_object())
                    valid = false;
                else
                    for (auto it = s->begin(); it != s->end(); ++it)
                        if (it->is_string())
                            secrets_[it.key()] = it->get<std::string>();
                        else
                            valid = false;
            }
        }
    }
    if (valid) return;

    // Only the reason is logged, never the contents.
    std::string moveError;
    std::string aside = moveAside(path_, moveError);
    std::string reason =
        read.status == ReadStatus::Failed ? read.error : "not a valid credential file";
    log_.error("Credentials: " + path_ + ": " + reason + "; " +
               (aside.empty() ? moveError : "kept as " + aside) + "; readable entries kept");
    // Gives the readable entries a new file once the old one was moved; with none, no file is
    // written until the next change.
    if (credential_ || !secrets_.empty()) persist();
}

bool FileCredentialStore::persist() {
    json doc = json::object();
    if (credential_)
        doc["credential"] = {{"username", credential_->username},
                             {"password", credential_->password}};
    json secrets = json::object();
    for (const auto& [name, value] : secrets_) secrets[name] = value;
    doc["secrets"] = std::move(secrets);
    // The replace handler keeps dump() from throwing on text that is not UTF-8.
    std::string text = doc.dump(1, '\t', false, json::error_handler_t::replace);
    text.push_back('\n');
    if (auto err = replaceFileAtomically(path_, text, kOwnerOnly); !err.empty()) {
        log_.error("Credentials: not saved: " + err);
        return false;
    }
    return true;
}

bool FileCredentialStore::store(const Credential& credential) {
    // Memory changes before the write, so read() gives the new credential even when false is
    // returned.
    credential_ = credential;
    return persist();
}

std::optional<Credential> FileCredentialStore::read() const { return credential_; }

void FileCredentialStore::remove() {
    if (!credential_) return;
    credential_.reset();
    persist();
}

bool FileCredentialStore::storeSecret(std::string_view name, std::string_view value) {
    secrets_.insert_or_assign(std::string(name), std::string(value));
    return persist();
}

std::optional<std::string> FileCredentialStore::readSecret(std::string_view name) const {
    auto it = secrets_.find(name);
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
}

void FileCredentialStore::removeSecret(std::string_view name) {
    auto it = secrets_.find(name);
    // An unknown name changes nothing, so the file is not rewritten.
    if (it == secrets_.end()) return;
    secrets_.erase(it);
    persist();
}

}  // namespace tiltaro
