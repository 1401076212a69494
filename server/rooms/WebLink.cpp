/*
 * Files match tickets with tiltaro-web through libcurl's multi interface, one thread running many
 * transfers side by side. fileTicket wraps a ticket in a TicketFiling and gives submit a Call for
 * it, which waits in incoming_ until run starts it. When the transfer ends, the call's done
 * function judges the result: the relay gets TicketFiled or TicketNotFiled, or the filing goes
 * into later_ and run builds a new Call once it is due. The thread must be joined before the multi
 * handle is freed, and the destructor keeps that order.
 */
#include "WebLink.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "Log.h"

namespace tiltaro::rooms {

namespace {

constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

bool isLoopbackHost(const std::string& rest) {
    for (const char* host : {"127.", "localhost:", "localhost/", "[::1]"})
        if (rest.rfind(host, 0) == 0) return true;
    return false;
}

// libcurl hands over an answer piece by piece, and a return value other than n fails the transfer.
// With 60 KiB held, a piece of 8 KiB would make 68 KiB, so the transfer ends in an error and done
// sees status 0, as if no answer had come.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t n = size * count;
    if (body->size() + n > kMaxAnswerBytes) return 0;  // ends the transfer with an error
    body->append(data, n);
    return n;
}

// The first line of a plain-text answer, fit for the log.
std::string firstLine(const std::string& body) {
    // Without a line break find gives npos, and substr then takes the whole body.
    return printable(body.substr(0, body.find('\n')), 160);
}

}  // namespace

std::string checkWebUrl(const std::string& url) {
    // Only the part between "://" and the next slash is searched, so an '@' in the path is
    // allowed. This comes before the loopback test because "localhost:x@elsewhere/" starts like a
    // local address but names the host after the '@'.
    const std::size_t scheme = url.find("://");
    if (scheme != std::string::npos &&
        url.substr(scheme + 3, url.find('/', scheme + 3) - scheme - 3).find('@') !=
            std::string::npos)
        return "web.url must not hold a user name or password (the token is a setting of its own)";
    if (url.rfind("https://", 0) == 0) return {};
    if (url.rfind("http://", 0) == 0) {
        if (isLoopbackHost(url.substr(7))) return {};
        return "web.url must use https unless tiltaro-web runs on this machine (the token would "
               "travel in the clear)";
    }
    return "web.url must start with https:// (or http:// for this machine)";
}

// libcurl keeps pointers to form, answer and error while a transfer runs, so a Call must stay at
// one address until it ends. Passing it by unique_ptr allows that: moving the pointer into the
// running map leaves the Call where it is.
struct WebLink::Call {
    std::string path;  // after the service path
    std::vector<std::pair<std::string, std::string>> fields;
    std::string form;
    // Runs on the web thread: HTTP status (0 when there was none), answer, transport error.
    std::function<void(long, const std::string&, const std::string&)> done;
    std::string answer;
    char error[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;
};

namespace {

// Warnings about an unreachable web service are limited, so an outage does not flood the log.
class WarningBudget {
public:
    // Allows a burst of 10 lines and refills at 2 a second. If 11 warnings come at once, the last
    // is only counted; half a second later there is one token again, and the next warning is
    // logged after a line giving the count of 1.
    void warn(const std::string& line) {
        const auto now = std::chrono::steady_clock::now();
        tokens_ = std::min(10.0, tokens_ + std::chrono::duration<double>(now - at_).count() * 2.0);
        at_ = now;
        if (tokens_ < 1) {
            ++dropped_;
            return;
        }
        tokens_ -= 1;
        if (dropped_) log::warning("web: " + std::to_string(dropped_) + " more warnings not shown");
        dropped_ = 0;
        log::warning(line);
    }

private:
    double tokens_ = 10;
    std::chrono::steady_clock::time_point at_ = std::chrono::steady_clock::now();
    std::uint64_t dropped_ = 0;
};

WarningBudget& budget() {
    static WarningBudget b;  // used by the web thread only
    return b;
}

// Escaping keeps a '&' or '=' inside a value from being read as a field border: "a&b" is sent as
// "a%26b".
std::string field(CURL* easy, const char* name, const std::string& value) {
    char* escaped = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
    std::string out = std::string(name) + "=" + (escaped ? escaped : "");
    curl_free(escaped);
    return out;
}

}  // namespace

WebLink::WebLink(WebSettings settings, ToRelay toRelay)
    : settings_(std::move(settings)), toRelay_(std::move(toRelay)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // run appends the call's path directly, so the service path has to end in a slash.
    if (!settings_.url.empty() && settings_.url.back() != '/') settings_.url += '/';
    multi_ = curl_multi_init();
    // Started last, because run uses multi_ and the completed URL from its first pass.
    thread_ = std::thread([this] { run(); });
}

WebLink::~WebLink() {
    stop();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebLink::stop() {
    // Set before the wakeup, so that the pass it causes already sees the flag. A second call finds
    // the thread no longer joinable and does nothing more, which lets the destructor call stop
    // again.
    stop_ = true;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
}

void WebLink::submit(std::unique_ptr<Call> call) {
    if (stop_ || queued_.fetch_add(1) >= settings_.maxQueued) {
        --queued_;
        // Too many calls waiting: this one is not made. The caller hears "unavailable" at once.
        call->done(0, {}, "too many calls to tiltaro-web waiting");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.push_back(std::move(call));
    }
    // Wakes the thread after the push, so the pass that follows finds the call. A wakeup sent
    // while the thread is not polling makes its next poll return at once, so it is not lost.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// One ticket's way to tiltaro-web, over as many tries as it takes or has time for.
struct TicketFiling {
    std::size_t relay = 0;
    RoomId room = 0;
    MatchTicket ticket;
    std::string what;  // for the log
    // Set once in fileTicket; further tries do not extend it.
    std::chrono::steady_clock::time_point deadline;
    std::chrono::milliseconds pause{500};  // before the next try; doubles up to 8 s
};

void WebLink::fileTicket(std::size_t relay, RoomId room, MatchTicket ticket) {
    auto filing = std::make_shared<TicketFiling>();
    filing->relay = relay;
    filing->room = room;
    // Has to be built before the ticket is moved into the filing, as it reads the ticket's
    // strings.
    filing->what = "room " + printable(ticket.roomName) + " (accounts " + ticket.player1 + " and " +
                   ticket.player2 + ")";
    filing->ticket = std::move(ticket);
    filing->deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(settings_.retrySeconds);
    submit(ticketCall(std::move(filing)));
}

// Builds a new Call for each try, so no answer or error text is left over from the last one. The
// shared filing carries the pause and the deadline from try to try.
std::unique_ptr<WebLink::Call> WebLink::ticketCall(std::shared_ptr<TicketFiling> filing) {
    auto call = std::make_unique<Call>();
    call->path = "ticket";
    const MatchTicket& t = filing->ticket;
    call->fields = {{"match", t.match},
                    {"player1", t.player1},
                    {"player2", t.player2},
                    {"winner", t.winner},
                    {"player1_score", std::to_string(t.score1)},
                    {"player2_score", std::to_string(t.score2)},
                    {"kind", t.kind}};
    call->done = [this, filing](long status, const std::string& answer, const std::string& error) {
        if (status == 200) {
            // With exceptions turned off, bad JSON gives a discarded value, which is not an object
            // and so counts as malformed. A malformed 200 falls through to the code below and is
            // not retried, being neither 0 nor 500 and up.
            auto j = nlohmann::json::parse(answer, nullptr, false);
            if (j.is_object() && j.contains("expires_at") && j["expires_at"].is_number_integer()) {
                log::info("web: ticket filed for the match in " + filing->what);
                return toRelay_(filing->relay, TicketFiled{filing->room});
            }
            log::error("web: ticket answer for " + filing->what + " is malformed");
        }
        const std::string why =
            status != 0 ? std::to_string(status) + " " + firstLine(answer) : error;
        const auto now = std::chrono::steady_clock::now();
        // No answer, or a server error, may pass; a refusal will not.
        if ((status == 0 || status >= 500) && !stop_ && now + filing->pause < filing->deadline) {
            budget().warn("web: ticket for the match in " + filing->what + " not filed yet (" +
                          why + "); trying again");
            later_.emplace_back(now + filing->pause, filing);
            filing->pause = std::min(filing->pause * 2, std::chrono::milliseconds(8000));
            return;
        }
        budget().warn("web: no ticket for the match in " + filing->what + ": " + why);
        toRelay_(filing->relay, TicketNotFiled{filing->room, why});
    };
    return call;
}

void WebLink::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    // libcurl does not copy this list, so it is freed only after the loop, when no transfer uses
    // it.
    curl_slist* headers =
        curl_slist_append(nullptr, ("Authorization: Bearer " + settings_.token).c_str());
    // An empty Expect header stops libcurl from asking for a "100 Continue" before it sends a
    // body.
    headers = curl_slist_append(headers, "Expect:");
    std::unordered_map<CURL*, std::unique_ptr<Call>> running;
    auto finish = [&](Call& c, long status, const std::string& error) {
        c.done(status, c.answer, error);
        --queued_;
    };
    while (true) {
        std::vector<std::unique_ptr<Call>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fresh.swap(incoming_);
        }
        const auto now = std::chrono::steady_clock::now();
        auto nextRetry = now + std::chrono::seconds(1);
        for (auto it = later_.begin(); it != later_.end();) {
            // Once stop_ is set, waiting tickets count as due and get one last try; done sees the
            // flag too and does not put them back.
            if (it->first > now && !stop_) {
                nextRetry = std::min(nextRetry, it->first);
                ++it;
                continue;
            }
            // finish lowers queued_ for this call as well, so it is raised here, where submit is
            // bypassed.
            ++queued_;
            fresh.push_back(ticketCall(std::move(it->second)));
            it = later_.erase(it);
        }
        for (auto& call : fresh) {
            CURL* easy = curl_easy_init();
            if (!easy) {
                finish(*call, 0, "out of memory");
                continue;
            }
            std::string form;
            for (const auto& [name, value] : call->fields) {
                if (!form.empty()) form += '&';
                form += field(easy, name.c_str(), value);
            }
            call->form = std::move(form);
            call->easy = easy;
            const std::string url = settings_.url + call->path;
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
#endif
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            // Limits the whole transfer, so stop does not wait forever on a silent server.
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.timeoutMillis));
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(call->form.size()));
            // The body is not copied, which is why form lives in the Call; the URL is copied, so a
            // local string will do.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, call->form.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &call->answer);
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, call->error);
            curl_multi_add_handle(multi, easy);
            running.emplace(easy, std::move(call));
        }
        if (stop_ && running.empty() && later_.empty()) {
            // A call may have been queued since the swap above; if so, another pass takes it.
            std::lock_guard<std::mutex> lock(mutex_);
            if (incoming_.empty()) break;
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            auto it = running.find(easy);
            long status = 0;
            std::string error;
            // The result and status are read before the handle is removed, because msg is no
            // longer valid after that.
            if (msg->data.result == CURLE_OK) {
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            } else {
                error = it != running.end() && it->second->error[0]
                            ? it->second->error
                            : curl_easy_strerror(msg->data.result);
            }
            curl_multi_remove_handle(multi, easy);
            if (it != running.end()) {
                finish(*it->second, status, error);
                running.erase(it);
            }
            curl_easy_cleanup(easy);
        }
        // Sleeps until the next retry known at the start of this pass, one second at most, so a
        // retry added while reading results is also noticed. A time already past gives 0.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            nextRetry - std::chrono::steady_clock::now());
        curl_multi_poll(multi, nullptr, 0,
                        static_cast<int>(std::clamp<long long>(wait.count(), 0, 1000)), nullptr);
    }
    curl_slist_free_all(headers);
}

}  // namespace tiltaro::rooms
