// The rules both the lobby and the relays enforce, read from the service's settings. The
// in-process test service uses the same defaults.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tiltaro::rooms {

struct ServiceRules {
    std::vector<std::string> appIds = {"tiltaro-local"};
    int streamRate = 10;                 // stream sends per second a client is asked for
    std::size_t maxMessageBytes = 4096;  // one message
    int messagesPerSecond = 300;         // per client, calls and streams together
    int messageBurst = 600;
    int maxPlayersPerRoom = 16;   // a room asking for 0 (no limit) gets this
    int maxRoomsPerRelay = 1000;  // admission: new rooms beyond this are refused (the
                                  // benchmark's knee for one relay thread)
    int bufferedCallsPerRoom = 2048;
    std::size_t bufferedBytesPerRoom = 256 * 1024;
    int objectsPerPlayer = 64;
    int ticketSeconds = 10;  // from the lobby's hand-over to entering the room
    int helloSeconds = 5;    // a new connection must introduce itself this soon
    int lobbyIdleSeconds = 120;
    int roomIdleSeconds = 600;  // no message at all from a room member
    int protocolErrorsBeforeClose = 20;

    // Who may do what in a room; the defaults are the game's catalogue.
    std::vector<std::uint32_t> transferableObjects = {7};  // the coin; nothing else changes owner
    std::vector<std::string> masterCalls = {"CorrectTime", "ChangeDeskColor",
                                            "ActivateCollectible"};
    // A player says it is away and back with these; the kick call is relayed only once another
    // player has been away (said so, or its connection went silent) for absenceSeconds.
    std::string awayCall = "StartCountDown";
    std::string backCall = "StopCountdown";
    std::string kickCall = "KickMe";
    int absenceSeconds = 10;

    bool isTransferable(std::uint32_t viewId) const {
        return std::find(transferableObjects.begin(), transferableObjects.end(), viewId) !=
               transferableObjects.end();
    }
    bool isMasterCall(std::string_view method) const {
        return std::find(masterCalls.begin(), masterCalls.end(), method) != masterCalls.end();
    }
};

}  // namespace tiltaro::rooms
