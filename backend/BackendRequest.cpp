/*
 * Builds and posts the form of a backend call. The caller's fields keep their order and the
 * credentials are appended behind them, so skin and id go out as skin, id, session field, token.
 */
#include "backend/BackendRequest.h"

#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

BackendEndpoint endpointFromVars(AppContext& app) {
    const core::Vars& v = core::vars(app);
    return {v.backend_url, v.backendToken};
}

bool namesPlayer(const FormFields& fields) {
    for (const auto& [name, value] : fields)
        if (name == "id" || name == "playerid" || name == "player1") return true;
    return false;
}

FormFields buildForm(AppContext& app, const BackendEndpoint& endpoint, FormFields fields) {
    if (namesPlayer(fields)) {
        // Without a stored secret the session field is still sent, with an empty value.
        std::string session = app.credentials().readSecret(kSessionField).value_or("");
        fields.emplace_back(kSessionField, session);
    }
    fields.emplace_back("token", endpoint.token);
    return fields;
}

void sendBackendRequest(AppContext& app, const BackendEndpoint& endpoint, const std::string& script,
                        FormFields fields, std::weak_ptr<void> owner,
                        std::function<void(const HttpResult&)> done) {
    // Plain concatenation: the base URL has to bring its own trailing slash.
    app.http().postForm(endpoint.baseUrl + script, buildForm(app, endpoint, std::move(fields)),
                        std::move(done), std::move(owner));
}

}  // namespace tiltaro::backend
