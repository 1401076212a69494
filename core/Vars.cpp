/*
 * Fetches the tuning table as a service of the given context.
 */
#include "core/Vars.h"

#include "platform/engine/AppContext.h"

namespace tiltaro::core {

Vars& vars(AppContext& app) { return app.service<Vars>(); }

}  // namespace tiltaro::core
