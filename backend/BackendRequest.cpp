/*
 * Turns one catalogue exchange into an HTTP form post. sendExchange() joins the endpoint's base
 * URL to the script name, has buildForm() fill in the fields and hands both to the app's HTTP
 * client.
 */
#include "backend/BackendRequest.h"

#include "core/ProfileStore.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

BackendEndpoint endpointFromVars(AppContext& app) {
    const core::Vars& v = core::vars(app);
    return {v.backend_url, v.backendToken};
}

FormFields buildForm(AppContext& app, const BackendEndpoint& endpoint,
                     const webapi::ExchangeView& exchange, std::span<const std::string> values) {
    FormFields form;
    // Too few values still give a full form: with three fields and two values, the third goes out
    // empty. Values beyond the fields are ignored.
    for (size_t i = 0; i < exchange.fields.size(); ++i)
        form.emplace_back(std::string(exchange.fields[i]), i < values.size() ? values[i] : "");
    if (exchange.carriesSession)
        form.emplace_back(std::string(webapi::kSessionField),
                          app.credentials().readSecret(core::profile::kSessionSecret).value_or(""));
    form.emplace_back(std::string(webapi::kTokenField), endpoint.token);
    return form;
}

void sendExchange(AppContext& app, const BackendEndpoint& endpoint,
                  const webapi::ExchangeView& exchange, std::span<const std::string> values,
                  std::weak_ptr<void> owner, std::function<void(const HttpResult&)> done) {
    // The form is built at this call, so an exchange sent again carries the session credential
    // stored by then.
    app.http().postForm(endpoint.baseUrl + std::string(exchange.script),
                        buildForm(app, endpoint, exchange, values), std::move(done),
                        std::move(owner));
}

}  // namespace tiltaro::backend
