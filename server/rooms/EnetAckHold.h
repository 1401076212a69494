// Keeps ENet's acknowledgements back until the host flushes on purpose, so they ride in the
// datagram that carries the tick's (or the frame's) messages instead of leaving on their own.
//
// ENet queues an acknowledgement for each reliable command it reads and sends it in the very next
// send of its host, and enet_host_service sends right after reading: a relay or client that reads
// often sends one datagram of acknowledgements per datagram read. Installed as the host's receive
// hook, this moves the acknowledgements of each datagram aside as soon as the next one arrives;
// release() hands them back just before the flush. Only the last datagram of each read still has
// its acknowledgement sent by enet_host_service itself.
//
// One hold per host, used on the thread that services the host.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <enet/enet.h>

namespace tiltaro::rooms {

class EnetAckHold {
public:
    explicit EnetAckHold(ENetHost* host);
    ~EnetAckHold();
    EnetAckHold(const EnetAckHold&) = delete;
    EnetAckHold& operator=(const EnetAckHold&) = delete;

    // Hands a peer's held acknowledgements back to ENet; they go out with its next flush. Those
    // of a connection that has gone (or whose slot holds a new one) are dropped.
    void release(ENetPeer* peer);
    void releaseAll();
    // Acknowledgements dropped because their connection had gone.
    std::uint64_t dropped() const { return dropped_; }

private:
    struct Slot {
        ENetList acks;
        enet_uint32 connectId = 0;
        bool listed = false;  // its index is in listed_
    };
    static int ENET_CALLBACK intercept(ENetHost* host, ENetEvent* event);
    void holdLast();
    void drop(Slot& slot);
    void giveBack(ENetPeer* peer, Slot& slot);

    ENetHost* host_;
    std::unique_ptr<Slot[]> slots_;  // by peer slot; list heads must not move
    std::vector<std::uint32_t> listed_;
    ENetPeer* last_ = nullptr;  // the peer of the datagram ENet is reading
    std::uint64_t dropped_ = 0;
};

}  // namespace tiltaro::rooms
