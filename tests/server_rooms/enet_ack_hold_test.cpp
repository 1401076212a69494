/*
 * Checks that EnetAckHold keeps back a service host's acknowledgements until they are released,
 * without harming delivery. Each test runs the service and its clients in one thread over
 * loopback, so both ends have to be serviced or flushed by hand. The usual round is: the client
 * sends, the service reads, the hold releases, the service flushes and the client reads. The
 * client's list of unacknowledged reliable commands shows how far the acknowledgements have come.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "EnetAckHold.h"
#include "EnetHost.h"

namespace tiltaro::rooms {
namespace {

// A service host with the hold and clients on loopback.
class AckHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initializeEnet());
        // Port 0 lets the system choose; the socket is then asked for the result, which the
        // clients connect to.
        ENetAddress any{ENET_HOST_ANY, 0};
        enet_address_set_host_ip(&any, "127.0.0.1");
        // Four peer slots and two channels; the zeros set no bandwidth limit.
        server = enet_host_create(&any, 4, 2, 0, 0);
        ASSERT_NE(server, nullptr);
        ENetAddress bound;
        ASSERT_EQ(enet_socket_get_address(server->socket, &bound), 0);
        address = bound;
        hold = std::make_unique<EnetAckHold>(server);
    }
    void TearDown() override {
        // The hold was built on the server host, so it goes before that host is destroyed.
        hold.reset();
        for (ENetHost* c : clients) enet_host_destroy(c);
        if (server) enet_host_destroy(server);
    }

    // A connected client; its peer at the service lands in `atServer`. The handshake needs no
    // held acknowledgement, so `release` can leave them held throughout.
    ENetPeer* connect(ENetPeer*& atServer, bool release = true) {
        // Both ends are polled below because the handshake needs packets in both directions. The
        // result is null if that takes over 3 s; the client host is kept for TearDown even then.
        ENetHost* c = enet_host_create(nullptr, 1, 2, 0, 0);
        clients.push_back(c);
        ENetPeer* peer = enet_host_connect(c, &address, 2, 0);
        atServer = nullptr;
        bool up = until([&] {
            ENetEvent ev;
            while (enet_host_service(server, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_CONNECT) atServer = ev.peer;
            if (release) hold->releaseAll();
            enet_host_flush(server);
            while (enet_host_service(c, &ev, 0) > 0) {}
            return atServer && peer->state == ENET_PEER_STATE_CONNECTED;
        });
        return up ? peer : nullptr;
    }
    static bool until(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // The predicate runs at least once and then about every millisecond, so one that reads
        // packets must add up its results across calls.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static void sendEach(ENetHost* client, ENetPeer* peer, int count) {
        for (int i = 0; i < count; ++i) {
            std::uint8_t byte = static_cast<std::uint8_t>(i);
            enet_peer_send(peer, 0, enet_packet_create(&byte, 1, ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(client);  // a datagram each
        }
    }
    // Reads everything waiting at the service; returns the payloads received.
    std::vector<int> serviceReads() {
        std::vector<int> got;
        ENetEvent ev;
        // A timeout of 0 does not wait, so this takes what has arrived so far; a caller that needs
        // a full count has to repeat it.
        while (enet_host_service(server, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                got.push_back(ev.packet->data[0]);
                // A received packet belongs to the caller, who must destroy it.
                enet_packet_destroy(ev.packet);
            }
        return got;
    }
    static void clientReads(ENetHost* client) {
        // Servicing the client also takes in acknowledgements, which is what empties its
        // unacknowledged list.
        ENetEvent ev;
        while (enet_host_service(client, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }

    ENetHost* server = nullptr;
    ENetAddress address{};
    std::unique_ptr<EnetAckHold> hold;
    std::vector<ENetHost*> clients;
};

TEST_F(AckHoldTest, AcknowledgementsWaitForTheFlushAndThenRideWithTheAnswer) {
    ENetPeer* atServer;
    ENetPeer* toServer = connect(atServer);
    ASSERT_NE(toServer, nullptr);
    ENetHost* client = clients.back();

    sendEach(client, toServer, 6);
    std::size_t read = 0;
    // The count is summed over the polls, since the six datagrams may arrive in parts.
    ASSERT_TRUE(until([&] { return (read += serviceReads().size()) == 6; }));
    clientReads(client);
    // ENet sends the last datagram's acknowledgement itself; the others are held.
    EXPECT_GE(enet_list_size(&toServer->sentReliableCommands), 5u)
        << "held acknowledgements went out";

    // The held acknowledgements and the answer together must raise this count by one, not by one
    // each.
    const auto sentBefore = server->totalSentPackets;
    std::uint8_t answer = 42;
    enet_peer_send(atServer, 0, enet_packet_create(&answer, 1, ENET_PACKET_FLAG_RELIABLE));
    hold->releaseAll();
    enet_host_flush(server);
    EXPECT_EQ(server->totalSentPackets - sentBefore, 1u)
        << "acknowledgements and answer in one datagram";
    ASSERT_TRUE(until([&] {
        clientReads(client);
        return enet_list_empty(&toServer->sentReliableCommands);
    })) << "every reliable command acknowledged after the flush";
}

TEST_F(AckHoldTest, ReliableOrderAndCountSurviveManyHeldTicks) {
    ENetPeer* atServer;
    ENetPeer* toServer = connect(atServer);
    ASSERT_NE(toServer, nullptr);
    ENetHost* client = clients.back();

    std::vector<int> got;
    for (int tick = 0; tick < 40; ++tick) {
        for (int i = 0; i < 5; ++i) {
            // Forty ticks of five give 0 to 199, which fits a byte without wrapping, so each value
            // is also its place in the expected order.
            std::uint8_t byte = static_cast<std::uint8_t>(tick * 5 + i);
            enet_peer_send(toServer, 0, enet_packet_create(&byte, 1, ENET_PACKET_FLAG_RELIABLE));
            // Flushing after i = 1 and i = 3, and once more below, sends the five packets in
            // groups of 2, 2 and 1.
            if (i % 2) enet_host_flush(client);
        }
        enet_host_flush(client);
        for (int v : serviceReads()) got.push_back(v);
        hold->releaseAll();
        enet_host_flush(server);
        clientReads(client);
    }
    // Collects what arrived late. Waiting for at least 200 and then asserting exactly 200 lets a
    // duplicate show up as a failure.
    ASSERT_TRUE(until([&] {
        for (int v : serviceReads()) got.push_back(v);
        hold->releaseAll();
        enet_host_flush(server);
        clientReads(client);
        return got.size() >= 200 && enet_list_empty(&toServer->sentReliableCommands);
    }));
    ASSERT_EQ(got.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], i) << "at " << i;
}

TEST_F(AckHoldTest, HeldAcknowledgementsOfAGoneConnectionAreDroppedNotSentToTheNextOne) {
    ENetPeer* first;
    ENetPeer* toServer = connect(first);
    ASSERT_NE(toServer, nullptr);
    sendEach(clients.back(), toServer, 4);
    std::size_t read = 0;
    ASSERT_TRUE(until([&] { return (read += serviceReads().size()) == 4; }));
    // Read before the reset, which clears the peer; the id is what tells two users of one slot
    // apart.
    const enet_uint32 firstId = first->connectID;
    enet_peer_reset(first);  // dropped as silent, acknowledgements still held

    ENetPeer* second;
    // Passing false keeps the handshake loop from releasing, so the old acknowledgements are still
    // held when the slot has its new owner.
    ENetPeer* again = connect(second, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(second, first) << "the slot is reused";
    EXPECT_NE(second->connectID, firstId);
    hold->releaseAll();
    EXPECT_EQ(hold->dropped(), 3u)
        << "the first connection's acknowledgements, all but the last datagram's";
    enet_host_flush(server);
    // The new connection must still work after the drop: its three packets arrive in order and are
    // acknowledged.
    sendEach(clients.back(), again, 3);
    std::vector<int> got;
    ASSERT_TRUE(until([&] {
        for (int v : serviceReads()) got.push_back(v);
        hold->releaseAll();
        enet_host_flush(server);
        clientReads(clients.back());
        return got.size() == 3 && enet_list_empty(&again->sentReliableCommands);
    }));
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(again->state, ENET_PEER_STATE_CONNECTED);
}

}  // namespace
}  // namespace tiltaro::rooms
