// An HTTP client for tests: records every post (URL and fields in order) and lets the test answer
// it; answers reach their callbacks at the next poll(), like a real exchange in a later frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"

namespace tiltaro {

class FakeHttpClient : public IHttpClient {
public:
    struct Request {
        std::string url;
        FormFields fields;
        bool answered = false;

        // Value of the first field with this name.
        std::optional<std::string> field(const std::string& name) const;
        std::vector<std::string> fieldNames() const;
    };

    void postForm(const std::string& url, const FormFields& fields,
                  std::function<void(const HttpResult&)> done, std::weak_ptr<void> owner) override;
    void poll() override;
    size_t inFlight() const override;

    const std::vector<Request>& requests() const { return requests_; }
    // Index of the oldest unanswered request to a URL ending in `suffix`, if any.
    std::optional<size_t> findPending(const std::string& suffix) const;

    void answer(size_t index, HttpResult result);
    void answerOk(size_t index, std::string body);
    // error defaults to "HTTP/1.1 <status> <reason>"; body is what the service said.
    void answerHttpError(size_t index, long status, std::string error = {}, std::string body = {});
    void answerNetworkError(size_t index, std::string error = "Couldn't connect to server");

private:
    struct Slot {
        std::function<void(const HttpResult&)> done;
        std::weak_ptr<void> owner;
        bool owned = false;
        std::optional<HttpResult> result;
        bool delivered = false;
    };
    std::vector<Request> requests_;
    std::vector<Slot> slots_;
};

}  // namespace tiltaro
