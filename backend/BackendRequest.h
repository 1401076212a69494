// Sends one exchange of the web catalogue: its fields in catalogue order, the session credential
// before "token" when the exchange carries it, and "token" last.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/http/HttpClient.h"
#include "protocol/web/Exchanges.h"

namespace tiltaro {
class AppContext;
}

namespace tiltaro::backend {

struct BackendEndpoint {
    std::string baseUrl;  // ends in "backend2/"
    std::string token;
};

// The base URL and token of the tuning values, read at the moment of the call.
BackendEndpoint endpointFromVars(AppContext& app);

// The complete form as it goes on the wire; values are the exchange's own fields, in order.
FormFields buildForm(AppContext& app, const BackendEndpoint& endpoint,
                     const webapi::ExchangeView& exchange, std::span<const std::string> values);

void sendExchange(AppContext& app, const BackendEndpoint& endpoint,
                  const webapi::ExchangeView& exchange, std::span<const std::string> values,
                  std::weak_ptr<void> owner, std::function<void(const HttpResult&)> done);

// The field count is checked against the catalogue when it compiles.
template <std::size_t N>
void sendExchange(AppContext& app, const BackendEndpoint& endpoint,
                  const webapi::Exchange<N>& exchange, const std::array<std::string, N>& values,
                  std::weak_ptr<void> owner, std::function<void(const HttpResult&)> done) {
    sendExchange(app, endpoint, webapi::ExchangeView(exchange),
                 std::span<const std::string>(values), std::move(owner), std::move(done));
}

}  // namespace tiltaro::backend
