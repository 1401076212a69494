// Sends one backend exchange: the form fields in catalogue order, the session credential before
// "token" when the request names a player, and "token" last.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ProfileStore.h"
#include "platform/http/HttpClient.h"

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

// Name of the extra form field and of the stored secret that carry the session credential.
inline constexpr const char* kSessionField = core::profile::kSessionSecret;

// True when the fields name a player ("id", "playerid" or "player1").
bool namesPlayer(const FormFields& fields);

// The complete form as it goes on the wire.
FormFields buildForm(AppContext& app, const BackendEndpoint& endpoint, FormFields fields);

void sendBackendRequest(AppContext& app, const BackendEndpoint& endpoint, const std::string& script,
                        FormFields fields, std::weak_ptr<void> owner,
                        std::function<void(const HttpResult&)> done);

}  // namespace tiltaro::backend
