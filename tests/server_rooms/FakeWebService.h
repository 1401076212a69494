// A stand-in for tiltaro-web's service calls, for the room service's tests: it takes the match
// tickets tiltaro-rooms files (with the room service's token) and answers as it is told to, from
// "filed" to refusals and outages; and it signs account proofs as tiltaro-web does.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "server/rooms/core/AccountProofs.h"

namespace tiltaro::testing {

// The HTTP handler runs on the server's own threads while the test sets answers and reads results,
// so the answer, the tickets and the call count are touched only under the mutex. The readers
// return copies, which a test can inspect without holding the lock.
class FakeWebService {
public:
    enum class Answer { Filed, ServerError, Refused };

    explicit FakeWebService(std::string token) : token_(std::move(token)) {
        server_.Post("/service/v1/ticket", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted before the token check and the chosen answer, so calls() gives attempts,
            // including refused ones, while tickets() holds only those that were filed. Three 503
            // answers and one success give 4 calls and 1 ticket.
            ++calls_;
            if (q.get_header_value("Authorization") != "Bearer " + token_) {
                r.status = 401;
                return;
            }
            switch (answer_) {
                case Answer::ServerError: r.status = 503; return;
                case Answer::Refused:
                    r.status = 409;
                    r.set_content("an open ticket for this pair", "text/plain");
                    return;
                case Answer::Filed: break;
            }
            std::map<std::string, std::string> fields;
            // A map keeps one value per name, so a field sent twice would show up once.
            for (const auto& [k, v] : q.params) fields[k] = v;
            tickets_.push_back(std::move(fields));
            r.set_content(R"({"expires_at":1800000000})", "application/json");
        });
        // Binding before the thread starts makes the port known to url() at once. The constructor
        // then waits until the server runs, so the first request finds it listening and the
        // destructor's stop() acts on a running server.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeWebService() {
        server_.stop();
        // stop() makes the listen call return; the join must follow before the members used by the
        // handler are destroyed.
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/service/v1/"; }
    std::string proofKey() const { return rooms::AccountProofs::keyText(key_.first); }
    // The settings of a tiltaro-rooms that files with this service.
    std::string roomsSettings(int retrySeconds = 60) const {
        return "[web]\nurl = \"" + url() + "\"\nservice_token = \"" + token_ +
               "\"\nproof_key = \"" + proofKey() +
               "\"\nticket_retry_seconds = " + std::to_string(retrySeconds) + "\n";
    }
    std::string proofFor(const std::string& playerId) const {
        // Signed with the other half of the key pair that proofKey() publishes, and valid for 300
        // seconds from now, which is ample for one test.
        return rooms::AccountProofs::issue(key_.second, playerId, rooms::unixSeconds() + 300);
    }

    void answer(Answer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = a;
    }
    std::vector<std::map<std::string, std::string>> tickets() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return tickets_;
    }
    int calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    std::string token_;
    // Made once per object, so the key written into the room service's settings matches the proofs
    // issued here.
    const std::pair<rooms::AccountProofs::PublicKey, std::array<std::uint8_t, 64>> key_ =
        rooms::AccountProofs::newSigningKey();
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    Answer answer_ = Answer::Filed;
    std::vector<std::map<std::string, std::string>> tickets_;
    int calls_ = 0;
};

}  // namespace tiltaro::testing
