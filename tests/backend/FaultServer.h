// A tiny backend on a loopback port that answers each script as the test tells it: a fixed status
// and body, or no answer until the test releases it (or the server shuts down).
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace tiltaro::testing {

// The test thread and the server's handler threads share the maps, the request list and the
// counters, so each access to them holds mutex_.
class FaultServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    struct Received {
        std::string script, body;
    };

    FaultServer() {
        // An idle connection kept open by a client is dropped after one second, so it cannot
        // occupy a handler thread for long.
        server_.set_keep_alive_timeout(1);
        server_.Post(
            R"(/backend2/([a-z_]+\.php))",
            [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        // Binding happens before the thread starts, so port_ is known when the constructor ends.
        // The wait below keeps a test from sending before the server runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultServer() { shutdown(); }

    std::string baseUrl() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/backend2/";
    }

    void reply(const std::string& script, int status, std::string body) {
        std::lock_guard lock(mutex_);
        // A new answer replaces the earlier one and lifts a hold for requests that come later.
        replies_[script] = Reply{status, std::move(body)};
        held_.erase(script);
    }
    // Requests to the script wait without an answer.
    void hold(const std::string& script) {
        std::lock_guard lock(mutex_);
        held_[script] = std::nullopt;
    }
    void release(const std::string& script, int status, std::string body) {
        {
            std::lock_guard lock(mutex_);
            // This answer goes to the requests already waiting. One that arrives afterwards is no
            // longer held and is looked up in replies_.
            held_[script] = Reply{status, std::move(body)};
        }
        wake_.notify_all();
    }
    int waiting() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

    // Held requests end without their answer (503) and the server stops.
    void shutdown() {
        {
            std::lock_guard lock(mutex_);
            // An explicit shutdown followed by the destructor stops the server only once.
            if (stopped_) return;
            stopped_ = true;
        }
        // Blocked handlers must wake before the join, because the listening thread ends only after
        // its handlers have returned.
        wake_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        const std::string script = req.matches[1];
        std::unique_lock lock(mutex_);
        // Recorded before an answer is chosen, so held and unknown scripts are listed too.
        received_.push_back({script, req.body});
        if (auto h = held_.find(script); h != held_.end() && !h->second) {
            ++waiting_;
            // The wait gives up the mutex, so the test can still call waiting(), release() or
            // shutdown() meanwhile.
            wake_.wait(lock, [&] { return stopped_ || held_[script].has_value(); });
            --waiting_;
            if (stopped_) {
                res.status = 503;
                return;
            }
            res.status = held_[script]->status;
            res.set_content(held_[script]->body, "application/json");
            return;
        }
        auto it = replies_.find(script);
        if (it == replies_.end()) {
            res.status = 404;
            return;
        }
        res.status = it->second.status;
        res.set_content(it->second.body, "application/json");
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Reply> replies_;
    // No entry means not held, an empty optional means held, and a value is the released answer.
    std::map<std::string, std::optional<Reply>> held_;
    std::vector<Received> received_;
    int waiting_ = 0;
    bool stopped_ = false;
};

}  // namespace tiltaro::testing
