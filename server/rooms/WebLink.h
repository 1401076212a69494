// The room service's calls to tiltaro-web (account checks and match tickets), on a thread of
// their own so that a slow or absent web service never holds up the lobby or a relay. Every
// call carries the room service's own token and has a deadline; a check that cannot be
// answered counts as unavailable, a ticket that cannot be filed is logged, and either way the
// match goes on. Neither the token nor a session ever reaches the log.
#pragma once

#include <atomic>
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

struct WebSettings {
    std::string url;    // the service path, e.g. "http://127.0.0.1:8081/service/v1/"; empty: off
    std::string token;  // the room service's own token
    int timeoutMillis = 3000;
    int maxQueued = 4096;  // calls waiting or running; more are refused at once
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

    void check(std::size_t relay, std::uint64_t entry, const wire::AccountProof& proof) override;
    void fileTicket(const std::string& roomName, const wire::AccountProof& first,
                    const wire::AccountProof& second) override;
    // Lets the calls under way finish (each within its deadline), then ends the thread.
    void stop();

    struct Call;

private:
    void submit(std::unique_ptr<Call> call);
    void run();

    WebSettings settings_;
    ToRelay toRelay_;
    void* multi_ = nullptr;  // CURLM
    std::mutex mutex_;
    std::vector<std::unique_ptr<Call>> incoming_;
    std::atomic<int> queued_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tiltaro::rooms
