/*
 * Counts the passes held per client under one mutex; a live Pass is one slot, which its destructor
 * gives back through leave().
 */
#include "ClientGate.h"

namespace tiltaro::web {

std::optional<ClientGate::Pass> ClientGate::enter(const std::string& client) {
    std::lock_guard lock(m_mutex);
    int& inside = m_inside[client];
    if (inside >= m_perClient) return std::nullopt;
    ++inside;
    return std::optional<Pass>(std::in_place, *this, client);
}

void ClientGate::leave(const std::string& client) {
    std::lock_guard lock(m_mutex);
    auto it = m_inside.find(client);
    if (it != m_inside.end() && --it->second <= 0) m_inside.erase(it);
}

}  // namespace tiltaro::web
