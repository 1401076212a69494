// At most a few requests of one client address inside at once: a flood from
// one address then cannot fill the password-hash queue that others wait in.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace tiltaro::web {

class ClientGate {
public:
    explicit ClientGate(int perClient) : m_perClient(perClient) {}

    class Pass {
    public:
        Pass(ClientGate& gate, std::string client) : m_gate(&gate), m_client(std::move(client)) {}
        Pass(Pass&& o) noexcept
            : m_gate(std::exchange(o.m_gate, nullptr)), m_client(std::move(o.m_client)) {}
        Pass& operator=(Pass&&) = delete;
        ~Pass() {
            if (m_gate) m_gate->leave(m_client);
        }

    private:
        ClientGate* m_gate;
        std::string m_client;
    };

    // nullopt when this client already has its share inside.
    std::optional<Pass> enter(const std::string& client);

private:
    void leave(const std::string& client);

    int m_perClient;
    std::mutex m_mutex;
    std::unordered_map<std::string, int> m_inside;
};

}  // namespace tiltaro::web
