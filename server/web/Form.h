// URL-encoded form bodies ("application/x-www-form-urlencoded").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tiltaro::web {

using Form = std::unordered_map<std::string, std::string>;

// nullopt when a percent escape is malformed or a field name repeats.
std::optional<Form> parseForm(std::string_view body);
std::string encodeFormValue(std::string_view value);

}  // namespace tiltaro::web
