/*
 * Runs one admin command from the positional words and returns the exit code: 0 when done, 2 for
 * bad input, with results on out and complaints on err. The key commands have a function of their
 * own that takes no storage and returns nothing for words it does not know, so a caller can try it
 * first and then go on to the others. Each value is checked before storage is changed.
 */
#include "Admin.h"

#include <chrono>
#include <ctime>

#include "Records.h"
#include "RoomProof.h"
#include "Validation.h"

namespace tiltaro::web {
namespace {

std::string todayUtc() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

// Checks the form, not the calendar: digits everywhere but the dashes at positions 4 and 7.
bool isDate(const std::string& d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    return true;
}

}  // namespace

std::optional<int> runKeyAdmin(const CommandLine& cl, std::ostream& out, std::ostream& err) {
    const auto& p = cl.positional;
    if (p.size() != 2) return std::nullopt;
    if (p[1] == "new-room-proof-key") {
        out << RoomProofSigner::newSeedHex() << "\n";
        return 0;
    }
    if (p[1] == "room-proof-public-key") {
        auto signer = RoomProofSigner::fromSeedHex(cl.settings.roomProofKey);
        if (!signer) {
            err << "no room proof key is set (TILTARO_WEB_ROOM_PROOF_KEY or "
                   "server.room_proof_key)\n";
            return 2;
        }
        out << signer->publicKeyHex() << "\n";
        return 0;
    }
    return std::nullopt;
}

int runAdmin(const CommandLine& cl, Storage& storage, std::ostream& out, std::ostream& err) {
    const auto& p = cl.positional;
    std::string command = p.size() > 1 ? p[1] : "";
    // Null unless exactly one word follows the command, so a missing and a surplus argument end in
    // the same error.
    auto argument = [&]() -> const std::string* { return p.size() == 3 ? &p[2] : nullptr; };

    if (command == "set-bot-percentage") {
        const std::string* v = argument();
        auto value = v ? parseDecimal(*v) : std::nullopt;
        if (!value || *value > 100) {
            err << "set-bot-percentage needs a number from 0 to 100\n";
            return 2;
        }
        // The text is stored as typed; the parsed number serves only for the range check.
        storage.setBotPercentage(*v);
        out << "botpercentage = " << *v << "\n";
        return 0;
    }
    if (command == "set-maintenance") {
        const std::string* v = argument();
        if (!v || (*v != "0" && *v != "1")) {
            err << "set-maintenance needs 0 or 1\n";
            return 2;
        }
        storage.setMaintenance(*v);
        out << "maintenance = " << *v << "\n";
        return 0;
    }
    if (command == "publish-version") {
        const std::string* v = argument();
        if (!v || !parseDecimal(*v)) {
            err << "publish-version needs a version number such as 1.10\n";
            return 2;
        }
        std::string date = cl.date.value_or(todayUtc());
        if (!isDate(date)) {
            err << "--date must be YYYY-MM-DD\n";
            return 2;
        }
        storage.publishVersion(*v, date, cl.force);
        out << "published " << *v << (cl.force ? " (forced update)" : " (optional update)") << "\n";
        return 0;
    }
    // With a further word after it, show falls through to the unknown command error.
    if (command == "show" && p.size() == 2) {
        out << systemStatusJson(storage.switches()) << "\n"
            << versionsJson(storage.versions()) << "\n";
        return 0;
    }
    err << "unknown admin command\n" << usageText();
    return 2;
}

}  // namespace tiltaro::web
