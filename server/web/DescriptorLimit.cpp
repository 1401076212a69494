#include "DescriptorLimit.h"

#include <algorithm>

#include <sys/resource.h>

namespace tiltaro::web {
namespace {

// A SQLite connection holds the database, its -wal and its -shm file; a PostgreSQL one a socket.
// Each event loop holds an epoll, an eventfd and a timerfd; then the listener, the log, mail,
// the group committer's connection and a margin. Refusing a connection over the caps takes a
// descriptor for a moment, and connections being shed may briefly exceed the cap: slack.
constexpr int kOwnFiles = 32;
constexpr int kSlack = 64;
constexpr int kFewestConnections = 16;

}  // namespace

DescriptorBudget fitConnectionsToDescriptors(Settings& s) {
    DescriptorBudget b;
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0) return b;
    b.raisedFrom = static_cast<long>(r.rlim_cur);
    if (r.rlim_cur < r.rlim_max) {
        rlimit raised = r;
        raised.rlim_cur = r.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) r = raised;
    }
    b.limit = r.rlim_cur == RLIM_INFINITY ? 1L << 20 : static_cast<long>(r.rlim_cur);
    int perStorageConnection = s.database == DatabaseKind::Sqlite ? 3 : 1;
    b.reserved =
        (databaseConnections(s) + 1) * perStorageConnection + 3 * ioThreads(s) + kOwnFiles + kSlack;
    long room = b.limit - b.reserved;
    b.enough = room >= kFewestConnections;
    if (room < s.http.maxConnections) {
        s.http.maxConnections = static_cast<int>(std::max<long>(room, kFewestConnections));
        b.capped = true;
    }
    return b;
}

std::string describe(const DescriptorBudget& b, const Settings& s, int configured) {
    std::string line = "open-file limit " + std::to_string(b.limit);
    if (b.raisedFrom != b.limit) line += " (raised from " + std::to_string(b.raisedFrom) + ")";
    line += ", " + std::to_string(b.reserved) + " kept for storage and the service's own files; ";
    if (!b.enough)
        return line +
               "too few left for connections: raise the limit (ulimit -n) or lower "
               "server.threads";
    if (b.capped)
        return line + "connections capped at " + std::to_string(s.http.maxConnections) +
               " (server.max_connections = " + std::to_string(configured) + " would not fit)";
    return line + "up to " + std::to_string(s.http.maxConnections) + " connections";
}

}  // namespace tiltaro::web
