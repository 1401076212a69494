// Asynchronous HTTP form posts, polled by the frame loop. Completion callbacks run on the main
// thread in a later frame than the request; a request whose owner died still goes out, but its
// callback is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tiltaro {

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
    enum class Outcome { Ok, NetworkError, HttpError };
    Outcome outcome = Outcome::Ok;
    long status = 0;  // HTTP status when a response arrived
    std::string body;
    std::string error;  // the client's error description on failure

    bool ok() const { return outcome == Outcome::Ok; }
};

// True when the owner was ever bound to a life; an empty owner means "no owner, always deliver".
inline bool isBoundOwner(const std::weak_ptr<void>& owner) {
    const std::weak_ptr<void> empty;
    return owner.owner_before(empty) || empty.owner_before(owner);
}

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Posts fields as application/x-www-form-urlencoded in the given order.
    virtual void postForm(const std::string& url, const FormFields& fields,
                          std::function<void(const HttpResult&)> done,
                          std::weak_ptr<void> owner) = 0;
    // Drives transfers and runs callbacks of completed ones.
    virtual void poll() = 0;
    virtual size_t inFlight() const = 0;
};

}  // namespace tiltaro
