// HTTP form posts through the browser (emscripten's fetch): the page's own origin only, so the
// browser's TLS, cookies policy and same-origin rules apply and no other host is reached. Replies
// arrive between frames and are handed to their callbacks by poll(), a later frame than the
// request. A callback runs only while its owner lives; an empty owner means "no owner".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"

namespace tiltaro {

class FetchHttpClient : public IHttpClient {
public:
    // origin: scheme, host and port of the page ("https://play.example:8443"); requests to any
    // other origin are refused without being sent.
    explicit FetchHttpClient(std::string origin, unsigned long timeoutMillis = 30000);
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void postForm(const std::string& url, const FormFields& fields,
                  std::function<void(const HttpResult&)> done, std::weak_ptr<void> owner) override;
    void poll() override;
    size_t inFlight() const override;

    // Empty when url is on the page's origin; otherwise why it is refused.
    static std::string refusalReason(const std::string& origin, const std::string& url);

    struct Transfer;

private:
    std::string origin_;
    unsigned long timeoutMillis_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace tiltaro
