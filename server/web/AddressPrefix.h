// The network an address belongs to for the per-prefix limits: its /24 for IPv4 and its /64
// for IPv6, where one subscriber or one rented server usually holds the whole block.
#pragma once

#include <string>

namespace tiltaro::web {

// "192.0.2.0/24", "2001:db8:1:2::/64"; an IPv4-mapped IPv6 address counts as IPv4. A text that
// is no address is its own prefix.
std::string addressPrefix(const std::string& address);

}  // namespace tiltaro::web
