/*
 * Moves acknowledgements between ENet's per-peer queues and a parallel list per peer slot. The
 * receive hook notes which peer a datagram names; the next datagram or a release sweeps up what
 * reading it queued. Releasing splices the list back in front of the peer's queue, provided the
 * slot still belongs to the same connection.
 */
#include "EnetAckHold.h"

#include <algorithm>
#include <utility>

namespace tiltaro::rooms {
namespace {

// ENet's receive hook has no user pointer; each thread knows the holds of the hosts it services.
thread_local std::vector<std::pair<ENetHost*, EnetAckHold*>> t_holds;

}  // namespace

// Construct it on the thread that services the host: t_holds is thread-local, and the hook finds
// no entry on another thread.
EnetAckHold::EnetAckHold(ENetHost* host) : host_(host), slots_(new Slot[host->peerCount]) {
    for (std::size_t i = 0; i < host->peerCount; ++i) enet_list_clear(&slots_[i].acks);
    host_->intercept = &EnetAckHold::intercept;
    t_holds.emplace_back(host_, this);
}

EnetAckHold::~EnetAckHold() {
    // The host must still exist here, so destroy the hold before it. Held acknowledgements are no
    // longer on a peer's queue, so they are freed here.
    host_->intercept = nullptr;
    std::erase_if(t_holds, [&](const auto& h) { return h.second == this; });
    for (std::uint32_t i : listed_) drop(slots_[i]);
}

int ENET_CALLBACK EnetAckHold::intercept(ENetHost* host, ENetEvent*) {
    auto it = std::find_if(t_holds.begin(), t_holds.end(),
                           [&](const auto& h) { return h.first == host; });
    if (it == t_holds.end()) return 0;
    EnetAckHold& self = *it->second;
    // Called before ENet reads this datagram: the previous one has been read, its
    // acknowledgements are queued on its peer.
    self.holdLast();
    self.last_ = nullptr;
    if (host->receivedDataLength >= 2) {
        // The first two bytes, high byte first, hold flags, session bits and the peer slot: 0x80
        // 0x05 gives 0x8005, and masking leaves slot 5. A connection request carries 0xFFF, which
        // is no valid slot, so last_ stays null.
        const enet_uint16 word =
            static_cast<enet_uint16>((host->receivedData[0] << 8) | host->receivedData[1]);
        const enet_uint16 peerId =
            word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
        if (peerId < host->peerCount) self.last_ = &host->peers[peerId];
    }
    // Zero lets ENet process the datagram as usual.
    return 0;
}

void EnetAckHold::holdLast() {
    if (!last_ || enet_list_empty(&last_->acknowledgements)) return;
    const auto index = static_cast<std::uint32_t>(last_ - host_->peers);
    Slot& s = slots_[index];
    if (!s.listed) {
        s.listed = true;
        listed_.push_back(index);
    }
    // A slot is reused by later connections; the connection id tells whose acknowledgements the
    // list holds.
    if (enet_list_empty(&s.acks)) {
        s.connectId = last_->connectID;
    } else if (s.connectId != last_->connectID) {
        drop(s);  // the slot's earlier connection is gone
        s.connectId = last_->connectID;
    }
    // Appended at the end, which keeps the order in which they were queued.
    enet_list_move(enet_list_end(&s.acks), enet_list_front(&last_->acknowledgements),
                   enet_list_back(&last_->acknowledgements));
}

void EnetAckHold::drop(Slot& s) {
    while (!enet_list_empty(&s.acks)) {
        enet_free(enet_list_remove(enet_list_begin(&s.acks)));
        ++dropped_;
    }
}

void EnetAckHold::giveBack(ENetPeer* peer, Slot& s) {
    if (enet_list_empty(&s.acks)) return;
    if (peer->connectID != s.connectId || peer->state == ENET_PEER_STATE_DISCONNECTED ||
        peer->state == ENET_PEER_STATE_ZOMBIE) {
        drop(s);
        return;
    }
    // Older than any ENet has queued since, so they go first.
    enet_list_move(enet_list_begin(&peer->acknowledgements), enet_list_front(&s.acks),
                   enet_list_back(&s.acks));
}

void EnetAckHold::release(ENetPeer* peer) {
    // The last datagram read has had no successor to trigger the hook, so its acknowledgements are
    // collected first.
    holdLast();
    last_ = nullptr;
    giveBack(peer, slots_[peer - host_->peers]);
}

void EnetAckHold::releaseAll() {
    holdLast();
    last_ = nullptr;
    for (std::uint32_t i : listed_) {
        // Cleared together with listed_, so that the next hold lists the slot again; release()
        // leaves both alone.
        slots_[i].listed = false;
        giveBack(&host_->peers[i], slots_[i]);
    }
    listed_.clear();
}

}  // namespace tiltaro::rooms
