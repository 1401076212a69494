/*
 * Parses an address to bytes, zeroes the host part and prints it back, so that different spellings
 * of one address give the same key.
 */
#include "AddressPrefix.h"

#include <cstring>

#include <arpa/inet.h>

namespace tiltaro::web {

std::string addressPrefix(const std::string& address) {
    unsigned char raw[16];
    char out[INET6_ADDRSTRLEN];
    if (inet_pton(AF_INET, address.c_str(), raw) == 1) {
        raw[3] = 0;
        inet_ntop(AF_INET, raw, out, sizeof out);
        return std::string(out) + "/24";
    }
    if (inet_pton(AF_INET6, address.c_str(), raw) != 1) return address;
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(raw, kMapped, sizeof kMapped) == 0) {
        raw[15] = 0;
        inet_ntop(AF_INET, raw + 12, out, sizeof out);
        return std::string(out) + "/24";
    }
    std::memset(raw + 8, 0, 8);
    inet_ntop(AF_INET6, raw, out, sizeof out);
    return std::string(out) + "/64";
}

}  // namespace tiltaro::web
