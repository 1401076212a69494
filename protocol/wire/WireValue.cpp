/*
 * Derives a value's wire tag from the variant alternative it holds, and gives tags and return
 * codes the words people read. The functions share no state and depend only on their argument, so
 * any thread may call them. The two text functions return string literals: the pointers stay valid
 * for the whole run and must not be freed.
 */
#include "protocol/wire/WireValue.h"

#include "protocol/wire/ReturnCodes.h"

namespace tiltaro::wire {

const char* tagName(ValueTag tag) {
    switch (tag) {
        case ValueTag::Int: return "int";
        case ValueTag::Float: return "float";
        case ValueTag::String: return "string";
        case ValueTag::Bool: return "bool";
        case ValueTag::Vec2: return "2-vector";
        case ValueTag::Vec3: return "3-vector";
        case ValueTag::Quat: return "quaternion";
    }
    // Reached only by a number outside the enum, such as 9 cast from a byte.
    return "unknown";
}

// The variant counts from 0 and the tags from 1: a string is alternative 2 and gets tag 3.
// Reordering either list alone would mislabel values.
ValueTag tagOf(const Value& v) { return static_cast<ValueTag>(v.index() + 1); }

const char* describe(ReturnCode code) {
    switch (code) {
        case ReturnCode::Ok: return "Ok";
        case ReturnCode::InvalidOperation: return "Operation not allowed";
        case ReturnCode::InternalError: return "Internal error";
        case ReturnCode::InvalidFilter: return "Invalid filter";
        case ReturnCode::RateLimited: return "Too many calls";
        case ReturnCode::TicketInvalid: return "Room ticket invalid or expired";
        case ReturnCode::BufferFull: return "Buffered calls of the room are full";
        case ReturnCode::MessageTooLarge: return "Message too large";
        case ReturnCode::NotOwner: return "Not the owner of the object";
        case ReturnCode::NotMaster: return "Only the master client may do this";
        case ReturnCode::MatchNotCounted: return "This match will not count";
        case ReturnCode::MatchCounted: return "This match counts";
        case ReturnCode::UnknownApp: return "Unknown application id";
        case ReturnCode::InvalidVersion: return "Invalid game version";
        case ReturnCode::ProtocolMismatch: return "Protocol version not supported";
        case ReturnCode::IdleTimeout: return "Idle for too long";
        case ReturnCode::ProtocolErrors: return "Too many malformed messages";
        case ReturnCode::RoomNotFound: return "Room does not exist";
        case ReturnCode::NoMatchFound: return "No match found";
        case ReturnCode::ShuttingDown: return "The room service is shutting down";
        case ReturnCode::ServerFull: return "The room service is full";
        case ReturnCode::RoomClosed: return "Room closed";
        case ReturnCode::RoomFull: return "Room full";
        case ReturnCode::RoomNameTaken: return "A room with this name already exists";
    }
    // A code without a case above still yields printable text, never null.
    return "Unknown code";
}

}  // namespace tiltaro::wire
