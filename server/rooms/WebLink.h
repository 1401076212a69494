// The room service's calls to tiltaro-web (match tickets), on a thread of their own so that a slow
// or absent web service never holds up the lobby or a relay. Every call carries the room service's
// own token and has a deadline. A ticket that finds no answer (or a server error) is tried again
// with growing pauses while it has time; one that is refused, or runs out of time, goes back to its
// relay as not filed, and the match's players are told. Neither the token nor a proof ever reaches
// the log.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/HandOver.h"
#include "core/MatchTickets.h"

namespace tiltaro::rooms {

struct TicketFiling;

struct WebSettings {
    std::string url;       // the service path, e.g. "http://127.0.0.1:8081/service/v1/"; empty: off
    std::string token;     // the room service's own token
    std::string proofKey;  // tiltaro-web's public key for account proofs (base64)
    int timeoutMillis = 3000;
    int retrySeconds = 60;  // a ticket is tried this long from its match's end
    int maxQueued = 4096;   // calls waiting or running; more are refused at once
};

// Whether `url` may carry the token: https, or plain http to this machine only. Empty when it
// may, else the reason.
std::string checkWebUrl(const std::string& url);

class WebLink final : public AccountDesk {
public:
    using ToRelay = std::function<void(std::size_t relay, RelayCommand&&)>;

    WebLink(WebSettings settings, ToRelay toRelay);
    ~WebLink() override;
    WebLink(const WebLink&) = delete;
    WebLink& operator=(const WebLink&) = delete;

    void fileTicket(std::size_t relay, RoomId room, MatchTicket ticket) override;
    // Lets the calls under way finish (each within its deadline), then ends the thread.
    void stop();

    struct Call;

private:
    void submit(std::unique_ptr<Call> call);
    std::unique_ptr<Call> ticketCall(std::shared_ptr<TicketFiling> filing);
    void run();

    WebSettings settings_;
    ToRelay toRelay_;
    void* multi_ = nullptr;  // CURLM
    std::mutex mutex_;
    std::vector<std::unique_ptr<Call>> incoming_;
    // Tickets that wait for their next try (web thread only), with when it is due.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::shared_ptr<TicketFiling>>>
        later_;
    std::atomic<int> queued_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tiltaro::rooms
