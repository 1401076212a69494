// The rules both the lobby and the relays enforce, read from the service's settings. The
// in-process test service uses the same defaults.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tiltaro::rooms {

struct ServiceRules {
    std::vector<std::string> appIds = {"tiltaro-local"};
    int streamRate = 10;                 // stream sends per second a client is asked for
    std::size_t maxMessageBytes = 4096;  // one message
    int messagesPerSecond = 300;         // per client, calls and streams together
    int messageBurst = 600;
    int maxPlayersPerRoom = 16;  // a room asking for 0 (no limit) gets this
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
};

}  // namespace tiltaro::rooms
