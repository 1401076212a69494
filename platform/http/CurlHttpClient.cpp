/*
 * Runs form posts as libcurl easy handles inside one multi handle, advanced step by step without
 * blocking. postForm() either queues a ready-made failure in refused_ or stores a Transfer in
 * transfers_ under its easy handle. poll() advances libcurl, lets finish() turn ended transfers
 * into Completions, and calls the callbacks last, from a local list that new posts cannot disturb.
 */
#include "platform/http/CurlHttpClient.h"

#include <mutex>

#include <curl/curl.h>

#include "platform/http/FormBody.h"
#include "platform/http/UrlPolicy.h"

namespace tiltaro {

namespace {

void initCurlOnce() {
    // curl_global_init sets up state for the whole process, so clients after the first skip it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}


size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    // libcurl takes a return value other than the byte count it passed as a write error and ends
    // the transfer.
    return size * count;
}

// Runs once per header line. A later status line overwrites an earlier one, so the final response
// wins over an interim 100. "HTTP/2 404 \r\n" is kept as "HTTP/2 404".
size_t keepStatusLine(char* data, size_t size, size_t count, void* user) {
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        *static_cast<std::string*>(user) = line;
    }
    return size * count;
}

}  // namespace

// libcurl holds raw pointers to body, statusLine and errorText, so a Transfer must keep its
// address until its handle is cleaned up; the unique_ptr in transfers_ ensures that.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::function<void(const HttpResult&)> done;
    std::weak_ptr<void> owner;
    bool owned = false;
    std::string body;
    std::string statusLine;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The handle still refers to the header list, so the list is freed after it.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : options_(std::move(options)) {
    initCurlOnce();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // libcurl wants easy handles detached, then cleaned up, and the multi handle last. Callbacks
    // still waiting are dropped without being called.
    for (auto& [easy, t] : transfers_) curl_multi_remove_handle(multi_, easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
}

void CurlHttpClient::postForm(const std::string& url, const FormFields& fields,
                              std::function<void(const HttpResult&)> done,
                              std::weak_ptr<void> owner) {
    // Recorded now because an owner that died and one that was never bound both report expired()
    // later.
    const bool owned = isBoundOwner(owner);
    // Moves done and owner out of the parameters, so they must still hold their values when this
    // is called.
    auto refuse = [&](std::string why) {
        HttpResult r;
        r.outcome = HttpResult::Outcome::NetworkError;
        r.error = std::move(why);
        refused_.push_back({std::move(done), std::move(owner), owned, std::move(r)});
    };
    if (std::string why = refusalReason(url); !why.empty()) return refuse(std::move(why));

    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!multi_ || !t->easy) return refuse("HTTP client could not be initialised");
    t->done = std::move(done);
    t->owner = std::move(owner);
    t->owned = owned;
    t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
    // An empty value removes libcurl's own "Expect: 100-continue" header, which could delay the
    // body while waiting for an interim reply.
    t->headers = curl_slist_append(t->headers, "Expect:");

    const std::string body = encodeFormBody(fields);
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect therefore arrives as an ordinary response: a 302 is below 400 and ends with
    // outcome Ok.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // The size must be set before COPYPOSTFIELDS, which uses it to copy the body; after the copy
    // the local string may go.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, keepStatusLine);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t->statusLine);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
    if (options_.stallTimeoutSeconds > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options_.stallTimeoutSeconds);
    }
    if (options_.totalTimeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT, options_.totalTimeoutSeconds);

    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        // refuse() reads the parameters, which were emptied into t above, so both are put back
        // first.
        done = std::move(t->done);
        owner = std::move(t->owner);
        return refuse("HTTP client could not start the request");
    }
    transfers_.emplace(e, std::move(t));
    // Start connecting in this frame; the answer is handled by a later poll().
    int running = 0;
    curl_multi_perform(multi_, &running);
}

// Takes the Transfer out of the map but keeps it alive to the end of the function, since the
// result is built from its buffers and easy is still queried.
void CurlHttpClient::finish(CURL* easy, int code, std::vector<Completion>& out) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(multi_, easy);

    HttpResult r;
    // Stays 0 when the transfer failed before a response arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code != CURLE_OK) {
        r.outcome = HttpResult::Outcome::NetworkError;
        r.error = t->errorText[0] ? t->errorText : curl_easy_strerror(static_cast<CURLcode>(code));
    } else {
        r.body = std::move(t->body);
        if (r.status >= 400) {
            r.outcome = HttpResult::Outcome::HttpError;
            r.error = t->statusLine.empty() ? "HTTP " + std::to_string(r.status) : t->statusLine;
        }
    }
    out.push_back({std::move(t->done), std::move(t->owner), t->owned, std::move(r)});
}

void CurlHttpClient::poll() {
    // Refusals are delivered ahead of transfers that end in this poll.
    std::vector<Completion> completed = std::move(refused_);
    refused_.clear();
    if (!transfers_.empty()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        // msg is not valid after its handle is removed, so finish() gets the handle and code as
        // plain values.
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
            if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result, completed);
    }
    // Callbacks may start new requests; those are handled by later polls.
    for (auto& c : completed)
        if (c.done && (!c.owned || !c.owner.expired())) c.done(c.result);
}

}  // namespace tiltaro
