// tiltaro-web: runs the service, or with "admin ..." changes stored switches.
#include <iostream>

#include <sys/stat.h>

#include "Admin.h"
#include "Crypto.h"
#include "DescriptorLimit.h"
#include "HttpServer.h"
#include "Log.h"
#include "Mailer.h"
#include "Service.h"
#include "Settings.h"

namespace {

std::string describeDatabase(const tiltaro::web::Settings& s) {
    // The conninfo may carry a password, so only the kind is logged for PostgreSQL.
    return s.database == tiltaro::web::DatabaseKind::Sqlite ? "SQLite " + s.sqlitePath
                                                            : std::string("PostgreSQL");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tiltaro::web;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parseCommandLine(args);
    if (!parsed.value) {
        std::cerr << "tiltaro-web: " << parsed.error << "\n" << usageText();
        // Status 2 marks a command line that cannot be used and status 1 a start that failed. An
        // admin command returns the status its handler gives.
        return 2;
    }
    const CommandLine& cl = *parsed.value;
    if (cl.help) {
        std::cout << usageText();
        return 0;
    }
    // Every file we make (database, its journal, mails) is for our own user only.
    umask(077);
    // Comes before the key commands as well as the service, because libsodium must be initialised
    // before its other functions are used.
    if (!initCrypto()) {
        log::error("libsodium failed to start");
        return 1;
    }
    bool admin = !cl.positional.empty() && cl.positional[0] == "admin";
    if (!admin && !cl.positional.empty()) {
        std::cerr << "tiltaro-web: unexpected argument " << cl.positional[0] << "\n" << usageText();
        return 2;
    }
    // A value means the command was finished here, before any storage is opened. An empty result
    // passes the command on to runAdmin below.
    if (admin)
        if (auto done = runKeyAdmin(cl, std::cout, std::cerr)) return *done;
    // A separate copy: cl.settings stays as parsed, so describe can be given the connection limit
    // that was asked for next to the settings in use.
    Settings settings = cl.settings;
    DescriptorBudget descriptors;
    if (!admin) {
        descriptors = fitConnectionsToDescriptors(settings);
        if (!descriptors.enough) {
            log::error(describe(descriptors, settings, cl.settings.http.maxConnections));
            return 1;
        }
    }
    try {
        // Must follow the descriptor fit, since the number of connections is worked out from the
        // fitted settings. An admin command gets by with one.
        auto storage = openStorage(settings, admin ? 1 : databaseConnections(settings));
        if (admin) return runAdmin(cl, *storage, std::cout, std::cerr);

        auto mailer = makeMailer(settings.mail);
        // Service is handed references to storage and mailer. Locals are destroyed in reverse
        // order, so server and service go before what they were built on; keep the declarations in
        // this order.
        Service service(settings, *storage, *mailer);
        HttpServer server(settings, service);
        auto port = server.bind();
        if (!port) {
            log::error("cannot listen on " + settings.listenAddress + ":" +
                       std::to_string(settings.port));
            return 1;
        }
        // Set up before the port is printed, so a script may ask for a stop as soon as it has read
        // that line.
        server.stopOnTerminationSignals();
        log::info(describe(descriptors, settings, cl.settings.http.maxConnections));
        if (settings.roomProofKey.empty())
            log::warning(
                "room proofs are off: no room proof key is set, so roomproof.php answers "
                "503 and registered players cannot enter the room service");
        log::info("listening on http://" + settings.listenAddress + ":" + std::to_string(*port) +
                  settings.basePath + ", database " + describeDatabase(settings) +
                  (settings.mail.smtpUrl.empty() ? ", mail to outbox " + settings.mail.outboxDir
                                                 : ", mail by SMTP"));
        // Scripts that start us read this line to learn the port.
        std::cout << "tiltaro-web listening on port " << *port << std::endl;
        server.run();
        log::info("stopped");
        return 0;
    } catch (const StorageError& e) {
        // Covers admin commands too, as runAdmin is called inside the try.
        log::error(std::string("storage: ") + e.what());
        return 1;
    }
}
