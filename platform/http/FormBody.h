// application/x-www-form-urlencoded body of a form, fields in the order given.
#pragma once

#include <string>

#include "platform/http/HttpClient.h"

namespace tiltaro {

// Every byte outside A-Z a-z 0-9 - . _ ~ is percent-encoded (spaces as %20).
std::string encodeFormBody(const FormFields& fields);

}  // namespace tiltaro
