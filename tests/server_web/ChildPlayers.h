// Accounts made through a WebChild's register.php, as the game makes them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "WebChild.h"

namespace tiltaro::web::test {

// The name and password are those the test sent; id, session and device come from the service's
// answer.
struct ChildPlayer {
    std::string id, name, password, session, device;
};

// With exceptions off, a body that is not JSON gives a discarded value, which text() turns into
// "".
inline nlohmann::json jsonOf(const HttpAnswer& a) {
    return nlohmann::json::parse(a.body, nullptr, false);
}

inline std::string text(const nlohmann::json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}

// A refused sign-up does not throw: id, session and device come back empty, so check one of them.
inline ChildPlayer signUp(const WebChild& web, const std::string& name,
                          const std::string& from = "127.0.0.1",
                          const std::string& password = "secret1") {
    auto j = jsonOf(web.game(from, "register.php",
                             {{"username", name},
                              {"password", password},
                              {"email", name + "@example.org"},
                              {"country", "Turkey"}}));
    return {text(j, "id"), name, password, text(j, "session"), text(j, "device")};
}

}  // namespace tiltaro::web::test
