// The libcurl client as a module loaded at run time, for a host that needs a real backend only on
// request (the headless runner): linking libcurl would load it and its ~25 TLS libraries at every
// start-up. The module stays loaded for the rest of the process.
#pragma once

#include <memory>
#include <string>

#include "platform/http/HttpClient.h"

namespace tiltaro {

// The module's file beside the running executable.
std::string curlModuleBesideExecutable();

// A new client from the module at `path`; null with the loader's reason in `error` on failure.
std::unique_ptr<IHttpClient> loadCurlHttpClient(const std::string& path, std::string* error);

}  // namespace tiltaro
