// Blocking network checks for the desktop device; callers run echoRoundTrip off the frame loop.
#pragma once

#include <optional>
#include <string>

namespace tiltaro {

// True when some interface other than loopback is up (loopback counts when allowLoopback).
bool anyInterfaceUp(bool allowLoopback = false);

// Round trip to an IPv4 address in milliseconds: an ICMP echo through an unprivileged ping
// socket when the system allows one, else the time to get a TCP answer (accept or refusal) on
// port 443, then 53, both within one timeoutMs. Nothing when the address is invalid or nothing
// answers in time.
std::optional<int> echoRoundTrip(const std::string& ipv4, int timeoutMs = 2000);

}  // namespace tiltaro
