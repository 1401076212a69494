/*
 * Stands in for a network by keeping posts in two parallel vectors: requests_ is what the test may
 * inspect, slots_ holds the callback, owner and answer under the same index. The answer functions
 * only store a result; poll() delivers it. Entries are not removed, so an index stays valid for
 * the client's lifetime.
 */
#include "platform/http/FakeHttpClient.h"

#include <stdexcept>

namespace tiltaro {

namespace {

const char* reasonPhrase(long status) {
    switch (status) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        default: return "Error";
    }
}

}  // namespace

std::optional<std::string> FakeHttpClient::Request::field(const std::string& name) const {
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return std::nullopt;
}

std::vector<std::string> FakeHttpClient::Request::fieldNames() const {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    return names;
}

void FakeHttpClient::postForm(const std::string& url, const FormFields& fields,
                              std::function<void(const HttpResult&)> done,
                              std::weak_ptr<void> owner) {
    // Both vectors grow together here; answer() and poll() rely on equal indices.
    requests_.push_back({url, fields, false});
    const bool owned = isBoundOwner(owner);
    slots_.push_back({std::move(done), std::move(owner), owned, std::nullopt, false});
}

// The length check keeps the subtraction from wrapping when the suffix is longer than the URL. An
// empty suffix matches the oldest unanswered request.
std::optional<size_t> FakeHttpClient::findPending(const std::string& suffix) const {
    for (size_t i = 0; i < requests_.size(); ++i) {
        const auto& url = requests_[i].url;
        if (!requests_[i].answered && url.size() >= suffix.size() &&
            url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0)
            return i;
    }
    return std::nullopt;
}

void FakeHttpClient::answer(size_t index, HttpResult result) {
    // A test answering a request twice or one that was never made is a broken test.
    if (index >= slots_.size() || requests_[index].answered)
        throw std::logic_error("FakeHttpClient: no unanswered request " + std::to_string(index));
    // From here findPending() skips the request, though inFlight() counts it until poll() delivers
    // it.
    requests_[index].answered = true;
    slots_[index].result = std::move(result);
}

void FakeHttpClient::answerOk(size_t index, std::string body) {
    HttpResult r;
    r.status = 200;
    r.body = std::move(body);
    answer(index, std::move(r));
}

void FakeHttpClient::answerHttpError(size_t index, long status, std::string error,
                                     std::string body) {
    HttpResult r;
    r.outcome = HttpResult::Outcome::HttpError;
    r.status = status;
    r.body = std::move(body);
    // With no error given, 404 yields "HTTP/1.1 404 Not Found" and an unlisted 418 yields
    // "HTTP/1.1 418 Error".
    r.error = error.empty() ? "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status)
                            : std::move(error);
    answer(index, std::move(r));
}

// Status stays 0, as no response arrived.
void FakeHttpClient::answerNetworkError(size_t index, std::string error) {
    HttpResult r;
    r.outcome = HttpResult::Outcome::NetworkError;
    r.error = std::move(error);
    answer(index, std::move(r));
}

void FakeHttpClient::poll() {
    // Collect first: callbacks may post again, which grows slots_.
    std::vector<size_t> ready;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].result && !slots_[i].delivered) ready.push_back(i);
    for (size_t i : ready) {
        // Marked before the callback runs, so inFlight() called inside it no longer counts this
        // request. A request whose owner died is marked too.
        slots_[i].delivered = true;
        // Callback and result are taken into locals because a post made by the callback may
        // reallocate slots_ while they are in use.
        auto done = std::move(slots_[i].done);
        HttpResult result = *slots_[i].result;
        if (done && (!slots_[i].owned || !slots_[i].owner.expired())) done(result);
    }
}

// Counts both unanswered requests and answered ones still waiting for poll().
size_t FakeHttpClient::inFlight() const {
    size_t n = 0;
    for (const auto& s : slots_)
        if (!s.delivered) ++n;
    return n;
}

}  // namespace tiltaro
