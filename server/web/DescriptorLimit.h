// The open-file limit decides how many connections fit: the service raises its own soft limit
// to the hard one at start and keeps max_connections below what is left after its storage
// connections and own files, so that accept() never runs out of descriptors.
#pragma once

#include <string>

#include "Settings.h"

namespace tiltaro::web {

struct DescriptorBudget {
    long limit = 0;       // the soft limit now
    long raisedFrom = 0;  // before start; equal to `limit` when it was already the hard limit
    int reserved = 0;     // kept for storage connections, event loops and the service's files
    bool capped = false;  // max_connections was lowered to fit
    bool enough = true;   // false: not even a few connections fit
};

// Raises the limit and lowers settings.http.maxConnections to fit it.
DescriptorBudget fitConnectionsToDescriptors(Settings& settings);
// One log line about it.
std::string describe(const DescriptorBudget& budget, const Settings& settings, int configured);

}  // namespace tiltaro::web
