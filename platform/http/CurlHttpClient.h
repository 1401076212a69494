// HTTP form posts over libcurl's multi interface: nothing blocks; poll() on the main thread
// drives the transfers and runs the callbacks of finished ones.
//
// TLS peers and host names are always verified; plain http:// is sent only to loopback hosts, and
// other plain URLs fail (at the next poll) without anything being sent. Redirects are not followed.
// A callback runs only while its owner lives; an empty owner (never bound) means "no owner".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"

typedef void CURLM;
typedef void CURL;

namespace tiltaro {

struct CurlHttpOptions {
    long connectTimeoutSeconds = 15;
    // A transfer that moves less than one byte per second for this long is dropped as timed out;
    // a slow but live transfer is never cut off. 0 turns the check off.
    long stallTimeoutSeconds = 60;
    // Upper bound on a whole exchange; 0 means none.
    long totalTimeoutSeconds = 0;
    // Certificate bundle; empty uses the system's.
    std::string caFile;
};

class CurlHttpClient : public IHttpClient {
public:
    explicit CurlHttpClient(CurlHttpOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void postForm(const std::string& url, const FormFields& fields,
                  std::function<void(const HttpResult&)> done, std::weak_ptr<void> owner) override;
    void poll() override;
    size_t inFlight() const override { return transfers_.size() + refused_.size(); }

private:
    struct Transfer;
    struct Completion {
        std::function<void(const HttpResult&)> done;
        std::weak_ptr<void> owner;
        bool owned = false;
        HttpResult result;
    };

    void finish(CURL* easy, int code, std::vector<Completion>& out);

    CurlHttpOptions options_;
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::vector<Completion> refused_;
};

}  // namespace tiltaro
