/*
 * Holds text and 32-bit integer settings in values_ and copies them to a JSON file. The
 * constructor loads the file once; getters read memory, while setters and a deleteKey() that finds
 * its key write the whole map through persist(). Write failures are logged and not returned, so
 * memory may be ahead of the file. Loading sorts good entries from bad ones and moves the original
 * file aside when anything is wrong.
 */
#include "platform/storage/FilePreferences.h"

#include <limits>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDir.h"

namespace tiltaro {

namespace {

using nlohmann::json;

// 2147483647 is accepted; 2147483648 is one too large and gives nullopt, as do 1.5, true, null,
// arrays and objects.
std::optional<PreferenceValue> valueFrom(const json& j) {
    if (j.is_string()) return PreferenceValue(j.get<std::string>());
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return PreferenceValue(static_cast<int32_t>(v));
    }
    return std::nullopt;
}

}  // namespace

std::string FilePreferences::defaultPath() { return userDataDir() + "/prefs.json"; }

FilePreferences::FilePreferences(std::string path, Log& log) : path_(std::move(path)), log_(log) {
    if (auto err = makeDirectories(parentDirectory(path_), 0700); !err.empty())
        log_.error("Preferences: " + err);
    load();
}

void FilePreferences::load() {
    // A temporary file left behind means a write was cut short before it replaced the file,
    // which therefore still holds the last complete state.
    ::unlink(temporaryPathFor(path_).c_str());

    FileRead read = readWholeFile(path_);
    if (read.status == ReadStatus::Missing) return;

    // Left empty, this means the file was read in full and nothing was dropped; it decides below
    // whether the file is moved aside.
    std::string problem;
    bool keptSome = false;
    if (read.status == ReadStatus::Failed) {
        problem = read.error;
    } else {
        json doc = json::parse(read.contents, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            problem = "not a valid preferences file";
        } else {
            // A bad entry is skipped, not fatal: given a text under one key and 0.5 under another,
            // the text is kept, the number is dropped, and both keptSome and problem end up set.
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                if (auto v = valueFrom(it.value())) {
                    values_.insert_or_assign(it.key(), std::move(*v));
                    keptSome = true;
                } else {
                    log_.error("Preferences: dropped key \"" + it.key() +
                               "\" with a value that is neither text nor a 32-bit integer");
                    problem = "unreadable entries";
                }
            }
        }
    }
    if (problem.empty()) return;

    std::string moveError;
    std::string aside = moveAside(path_, moveError);
    if (aside.empty()) {
        log_.error("Preferences: " + path_ + ": " + problem + "; " + moveError);
    } else {
        log_.error("Preferences: " + path_ + ": " + problem + "; kept as " + aside +
                   (keptSome ? ", readable entries kept" : ", starting empty"));
    }
    // After the move the good entries would exist in memory alone until the next change, so they
    // are written out now.
    if (keptSome) persist();
}

void FilePreferences::persist() {
    json doc = json::object();
    for (const auto& [key, value] : values_) {
        // The stored type picks the JSON type, so the text "5" and the integer 5 come back from
        // load() as different kinds.
        if (const auto* s = std::get_if<std::string>(&value))
            doc[key] = *s;
        else
            doc[key] = std::get<int32_t>(value);
    }
    // Text that is not UTF-8 cannot go into JSON as it stands; it is stored with U+FFFD instead.
    std::string text = doc.dump(1, '\t', false, json::error_handler_t::replace);
    text.push_back('\n');
    if (auto err = replaceFileAtomically(path_, text, 0600); !err.empty())
        log_.error("Preferences: not saved: " + err);
}

void FilePreferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    persist();
}

std::string FilePreferences::getString(std::string_view key) const { return textOf(values_, key); }

void FilePreferences::setInt(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    persist();
}

int32_t FilePreferences::getInt(std::string_view key) const { return intOf(values_, key); }

bool FilePreferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void FilePreferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // An absent key leaves the file alone.
    if (it == values_.end()) return;
    values_.erase(it);
    persist();
}

}  // namespace tiltaro
