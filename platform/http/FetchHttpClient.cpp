/*
 * Sends form posts through emscripten's fetch and holds the outcomes until the frame loop asks for
 * them. postForm() stores one Transfer per request, already finished if the URL is refused. The
 * browser later calls complete(), which fills in the result and sets a flag; poll() collects
 * flagged Transfers, closes their fetches and runs the callbacks.
 */
#include "platform/http/FetchHttpClient.h"

#include <algorithm>
#include <cstring>

#include <emscripten/fetch.h>

#include "platform/http/FormBody.h"

namespace tiltaro {

namespace {

// Ownership order tells an expired owner from one never bound, which expired() alone cannot: only
// the latter is equivalent to an empty weak_ptr.
bool isBound(const std::weak_ptr<void>& owner) {
    const std::weak_ptr<void> empty;
    return owner.owner_before(empty) || empty.owner_before(owner);
}

}  // namespace

// The fetch points here through userData and at body for its data, so the object must not move or
// die while the fetch is open. Moving the unique_ptr leaves its address alone.
struct FetchHttpClient::Transfer {
    std::function<void(const HttpResult&)> done;
    std::weak_ptr<void> owner;
    bool owned = false;
    std::string body;  // kept alive until the browser has sent it
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    HttpResult result;
};

namespace {

// Serves as both success and error handler, so the status alone decides the outcome: 0 is a
// network error, 400 and up an HTTP error, anything else stays Ok. A 404 may give "HTTP 404 Not
// Found", or just "HTTP 404" without status text.
void complete(emscripten_fetch_t* fetch) {
    auto* t = static_cast<FetchHttpClient::Transfer*>(fetch->userData);
    HttpResult& r = t->result;
    r.status = fetch->status;
    if (fetch->status == 0) {
        // The browser gives no reason for a failed connection beyond its status text.
        r.outcome = HttpResult::Outcome::NetworkError;
        r.error = fetch->statusText[0] ? fetch->statusText : "the request could not be sent";
    } else {
        // Copied by length because the fetch's buffer goes away when poll() closes it, before the
        // callback reads the result.
        r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        if (fetch->status >= 400) {
            r.outcome = HttpResult::Outcome::HttpError;
            r.error = "HTTP " + std::to_string(fetch->status);
            if (fetch->statusText[0]) r.error += std::string(" ") + fetch->statusText;
        }
    }
    t->finished = true;
}

}  // namespace

FetchHttpClient::FetchHttpClient(std::string origin, unsigned long timeoutMillis)
    : origin_(std::move(origin)), timeoutMillis_(timeoutMillis) {}

FetchHttpClient::~FetchHttpClient() {
    // Closing comes while the Transfers still exist, since each open fetch refers to one. Refused
    // requests have no fetch.
    for (auto& t : transfers_)
        if (t->fetch) emscripten_fetch_close(t->fetch);  // also aborts one still running
}

std::string FetchHttpClient::refusalReason(const std::string& origin, const std::string& url) {
    // Without this check an empty origin would match as a prefix of a URL that starts with a
    // slash.
    if (origin.empty()) return "the page's origin is unknown";
    // The origin must be followed by the path's slash, so "https://a.b" does not admit
    // "https://a.b.evil".
    if (url.size() <= origin.size() || url.compare(0, origin.size(), origin) != 0 ||
        url[origin.size()] != '/')
        return "not on the page's origin: " + url;
    return {};
}

void FetchHttpClient::postForm(const std::string& url, const FormFields& fields,
                               std::function<void(const HttpResult&)> done,
                               std::weak_ptr<void> owner) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->owned = isBound(owner);
    t->owner = std::move(owner);
    // A refusal takes the same queue as real replies, so its callback also waits for poll().
    if (std::string why = refusalReason(origin_, url); !why.empty()) {
        t->result.outcome = HttpResult::Outcome::NetworkError;
        t->result.error = std::move(why);
        t->finished = true;
        transfers_.push_back(std::move(t));
        return;
    }
    t->body = encodeFormBody(fields);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    // Makes the whole reply available in fetch->data once the request completes.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = timeoutMillis_;
    static const char* const headers[] = {"Content-Type", "application/x-www-form-urlencoded",
                                          nullptr};
    attr.requestHeaders = headers;
    attr.requestData = t->body.data();
    attr.requestDataSize = t->body.size();
    attr.userData = t.get();
    attr.onsuccess = complete;
    attr.onerror = complete;
    t->fetch = emscripten_fetch(&attr, url.c_str());
    transfers_.push_back(std::move(t));
}

void FetchHttpClient::poll() {
    std::vector<std::unique_ptr<Transfer>> completed;
    // The stable partition keeps finished requests in posting order. With A open and B and C
    // finished, B then C are delivered and A stays in transfers_.
    auto firstOpen = std::stable_partition(transfers_.begin(), transfers_.end(),
                                           [](const auto& t) { return t->finished; });
    std::move(transfers_.begin(), firstOpen, std::back_inserter(completed));
    transfers_.erase(transfers_.begin(), firstOpen);
    // Callbacks may start new requests; those are handled by later polls.
    for (auto& t : completed) {
        if (t->fetch) emscripten_fetch_close(t->fetch);
        t->fetch = nullptr;
        if (t->done && (!t->owned || !t->owner.expired())) t->done(t->result);
    }
}

size_t FetchHttpClient::inFlight() const { return transfers_.size(); }

}  // namespace tiltaro
