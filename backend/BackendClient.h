// The game's client of tiltaro-web: one per app, on an object that lives as long as the app, so
// that a result sent at a match's end is handled whatever scene shows when the answer comes. Every
// exchange of the catalogue goes through it: it builds the form, reads the reply into a WebReply
// and, when the caller gives one, ends a wait that runs too long. A session the service no longer
// takes (403 on an exchange that carries it) is renewed once with the stored login, and the
// exchanges that met it are sent again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/WebReply.h"
#include "platform/engine/Component.h"
#include "protocol/web/Exchanges.h"

namespace tiltaro::backend {

class BackendClient : public Component {
public:
    using Done = std::function<void(const WebReply&)>;

    // How long a player waits on a screen for an answer before the menu offers a retry.
    static constexpr float kScreenWait = 8.0f;

    // The app's client, made on first use.
    static BackendClient& of(AppContext& app);

    void onDestroy() override;
    void update() override;

    // Sends at once. `done` runs in a later frame, only while `owner` lives (an empty owner: for
    // the app). waitSeconds above 0 ends the exchange with NoAnswer when nothing came by then;
    // a reply after that is dropped.
    template <std::size_t N>
    void send(const webapi::Exchange<N>& exchange, const std::array<std::string, N>& values,
              std::weak_ptr<void> owner, Done done, float waitSeconds = 0.0f) {
        send(webapi::ExchangeView(exchange), std::vector<std::string>(values.begin(), values.end()),
             std::move(owner), std::move(done), waitSeconds);
    }
    void send(const webapi::ExchangeView& exchange, std::vector<std::string> values,
              std::weak_ptr<void> owner, Done done, float waitSeconds);

    // A match's result and the winner's rating gain; only logged ("Match Stored.", "Rating
    // Updated."), and the gain is added to the stored rating.
    void storeMatch(std::string player1, std::string player2, std::string winner,
                    std::string player1_score, std::string player2_score);
    void storeFriendlyMatch(std::string player1, std::string player2, std::string winner,
                            std::string player1_score, std::string player2_score);
    void increaseRating(std::string playerid, int increment);

    // Exchanges sent and not yet ended.
    size_t waiting() const { return pending_.size(); }

    // The phone's device token from its first login or sign-up (empty before), which logins and
    // password resets carry so that the account knows this phone.
    std::string deviceToken();

private:
    struct Pending {
        webapi::ExchangeView exchange;
        std::vector<std::string> values;
        bool resent = false;  // after a renewal of the session: a second 403 stands
        std::weak_ptr<void> owner;
        bool owned = false;
        Done done;
        double deadline = 0.0;  // unscaled game time; 0: none
    };

    void post(uint64_t id, const Pending& pending);
    void finish(uint64_t id, const HttpResult& result);
    bool needsNewSession(const Pending& pending, const HttpResult& result) const;
    void renewSession();
    void renewed(const WebReply& login);
    void deliver(const Pending& pending, const WebReply& reply);
    void logFailure(std::string_view script, const WebReply& reply);
    void storeResult(const webapi::Exchange<5>& exchange, const std::array<std::string, 5>& values);

    std::map<uint64_t, Pending> pending_;
    uint64_t nextId_ = 1;
    // Exchanges waiting for the new session; they stay in pending_, so their waits still run.
    std::vector<uint64_t> awaitingSession_;
    bool renewing_ = false;
};

}  // namespace tiltaro::backend
