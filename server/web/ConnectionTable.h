// Open connections, in total, per client address and per address prefix. When every place is
// taken, a newcomer from a much lighter prefix (or a much lighter address of its own prefix)
// makes the heaviest holder give up one of its connections that is only waiting for the client,
// so that nobody holding thousands of idle or slow sockets can shut others out.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tiltaro::web {

class ConnectionTable {
public:
    class Member {
    public:
        virtual ~Member() = default;
        // Waiting for the client (idle between requests or reading one), not working for it.
        virtual bool waitingForClient() const = 0;
        // Closes the connection if it is still only waiting; may be called from any thread.
        virtual void shed() = 0;
    };

    // `slack`: how far shed connections that have not closed yet may take the total past `total`.
    ConnectionTable(int total, int perClient, int slack = 64);

    // Takes a place for a newcomer, or refuses it. Peers exempt from the per-client cap (a
    // trusted proxy) count in the total only and are never asked to give a place up.
    bool admit(const std::string& address, bool exempt);
    // The admitted connection, so that it can be asked to give its place up.
    void join(const std::string& address, std::weak_ptr<Member> member);
    void release(const std::string& address, bool exempt);

    int open() const;

private:
    using Sizes = std::map<int, std::unordered_set<std::string>>;
    struct Prefix {
        int count = 0;
        std::unordered_map<std::string, int> addresses;
        Sizes sizes;
    };
    std::shared_ptr<Member> victimFor(const std::string& prefix, const std::string& address);
    std::shared_ptr<Member> idleMemberOf(const std::string& address);
    static void move(Sizes& sizes, const std::string& key, int from, int to);

    int m_total, m_perClient, m_slack;
    mutable std::mutex m_mutex;
    int m_open = 0;
    std::unordered_map<std::string, Prefix> m_prefixes;
    Sizes m_prefixSizes;
    std::unordered_map<std::string, std::vector<std::weak_ptr<Member>>> m_members;
};

}  // namespace tiltaro::web
