/*
 * Finds the HTTP client module next to the executable, through the Linux /proc link, and creates a
 * client from it through one unmangled factory function, looked up by name.
 */
#include "platform/http/CurlModule.h"

#include <filesystem>

#include <dlfcn.h>

namespace tiltaro {

namespace {
using Factory = IHttpClient* (*)();
constexpr const char* kFactory = "tiltaro_new_curl_http_client";
}  // namespace

std::string curlModuleBesideExecutable() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / TILTARO_CURL_MODULE_NAME).string();
}

std::unique_ptr<IHttpClient> loadCurlHttpClient(const std::string& path, std::string* error) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error) *error = dlerror();
        return nullptr;
    }
    auto factory = reinterpret_cast<Factory>(dlsym(module, kFactory));
    if (!factory) {
        if (error) *error = path + " has no " + kFactory;
        dlclose(module);
        return nullptr;
    }
    // The module must stay open, because the client's code, destructor included, lives in it.
    return std::unique_ptr<IHttpClient>(factory());
}

}  // namespace tiltaro
