/*
 * Probes for the Secret Service on each call and builds the matching store, so the choice then
 * holds for that store's lifetime. dataDir matters only to the file store.
 */
#include "platform/storage/CredentialStoreFactory.h"

#include "platform/storage/FileCredentialStore.h"
#include "platform/storage/SecretServiceCredentialStore.h"

namespace tiltaro {

std::unique_ptr<ICredentialStore> makeCredentialStore(const std::string& dataDir, Log& log) {
    if (SecretServiceCredentialStore::reachable()) {
        log.info("Credentials: using the Secret Service");
        return std::make_unique<SecretServiceCredentialStore>(log);
    }
    const std::string path = dataDir + "/credentials.json";
    log.info("Credentials: no Secret Service reachable; using " + path);
    return std::make_unique<FileCredentialStore>(path, log);
}

}  // namespace tiltaro
