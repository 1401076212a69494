// Return codes of room operations and refusals, with the text the service sends beside them.
#pragma once

#include <cstdint>

namespace tiltaro::wire {

enum class ReturnCode : std::int16_t {
    Ok = 0,
    InvalidOperation = -2,  // malformed, or not allowed in the connection's state
    InternalError = -1,
    InvalidFilter = 32740,
    RateLimited = 32741,
    TicketInvalid = 32742,
    BufferFull = 32743,
    MessageTooLarge = 32744,
    NotOwner = 32745,
    NotMaster = 32746,
    MatchNotCounted = 32747,  // the match's result cannot be filed
    MatchCounted = 32748,     // tiltaro-web holds the match's ticket: the winner may report it
    UnknownApp = 32750,
    InvalidVersion = 32751,
    ProtocolMismatch = 32752,
    IdleTimeout = 32753,
    ProtocolErrors = 32754,
    RoomNotFound = 32758,
    NoMatchFound = 32760,
    ShuttingDown = 32761,
    ServerFull = 32762,
    RoomClosed = 32764,
    RoomFull = 32765,
    RoomNameTaken = 32766,
};

// The service's standard text for a code ("Room full", ...).
const char* describe(ReturnCode code);

}  // namespace tiltaro::wire
