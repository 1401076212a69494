// The service's static key pair: a file holding the secret half (base64, readable by the owner
// only), made once by the operator; the public half is what the game's settings pin.
#pragma once

#include <string>

#include "protocol/wire/SecureSession.h"

namespace tiltaro::rooms {

// Reads the key file; an error text, or empty when `key` holds it.
std::string loadServiceKey(const std::string& path, wire::secure::KeyPair& key);
// Writes a new key pair's secret to a file that must not exist yet (mode 0600); an error text or
// empty, and the public half in `publicKey`.
std::string createServiceKey(const std::string& path, std::string& publicKey);

}  // namespace tiltaro::rooms
