/*
 * Carries wire packets through the browser's WebSocket, with the channel number as the first byte
 * of each message. The browser's callbacks append to the current Connection's event list, and
 * poll() hands that list over, then drops the connection once its loss has been delivered. The
 * callbacks hold a bare pointer to the Connection, so it must go through release(), which unhooks
 * them, before it is destroyed.
 */
#include "platform/net/websocket/WebSocketTransport.h"

#include <emscripten.h>
#include <emscripten/websocket.h>

#include "platform/net/NetClient.h"
#include "platform/net/SecureTransport.h"

namespace tiltaro {

struct WebSocketTransport::Connection {
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    // Stays true after the connection has ended; onClose() uses it to tell a lost connection from
    // one that was not made.
    bool open = false;
    bool ended = false;
    double deadline = 0;  // for the opening handshake
    std::vector<TransportEvent> events;

    void end(TransportEvent::Loss loss) {
        // The first loss wins. When a failed send has ended the connection, the browser's later
        // close event adds no second loss.
        if (ended) return;
        ended = true;
        events.push_back(TransportEvent::lost(loss));
    }
    void release() {
        // Makes a second call harmless: poll() reaches release() twice when the opening handshake
        // times out.
        if (!socket) return;
        // Unhooked before closing, because the close event would arrive later, when the Connection
        // may be gone.
        emscripten_websocket_set_onopen_callback(socket, nullptr, nullptr);
        emscripten_websocket_set_onmessage_callback(socket, nullptr, nullptr);
        emscripten_websocket_set_onerror_callback(socket, nullptr, nullptr);
        emscripten_websocket_set_onclose_callback(socket, nullptr, nullptr);
        // A graceful close: the browser sends what is still buffered first.
        emscripten_websocket_close(socket, 1000, "");
        emscripten_websocket_delete(socket);
        socket = 0;
    }
};

namespace {

using Connection = WebSocketTransport::Connection;

EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    auto* c = static_cast<Connection*>(user);
    c->open = true;
    c->events.push_back(TransportEvent::connected());
    return EM_TRUE;
}

EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
    auto* c = static_cast<Connection*>(user);
    // Text frames and frames without a known channel are not of this protocol.
    if (e->isText || e->numBytes < 1 || e->data[0] > 1) return EM_TRUE;
    // The tag is stripped here: five bytes starting with 1 become a four-byte packet on channel 1.
    // A lone tag byte gives an empty packet.
    c->events.push_back(TransportEvent::received(static_cast<wire::Channel>(e->data[0]),
                                                 {e->data + 1, e->data + e->numBytes}));
    return EM_TRUE;
}

EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent*, void* user) {
    auto* c = static_cast<Connection*>(user);
    c->end(c->open ? TransportEvent::Loss::ClosedByPeer : TransportEvent::Loss::CannotConnect);
    return EM_TRUE;
}

// An error is always followed by a close, which reports it.
EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void*) { return EM_TRUE; }

}  // namespace

WebSocketTransport::WebSocketTransport(bool secure, int timeoutMillis)
    : secure_(secure), timeoutMillis_(timeoutMillis) {}

WebSocketTransport::~WebSocketTransport() { close(); }

void WebSocketTransport::connect(const std::string& host, std::uint16_t port) {
    // Also discards events of the previous connection that poll() has not fetched, so they cannot
    // be taken for the new one's.
    close();
    current_ = std::make_shared<Connection>();
    const bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
    const std::string url = std::string(secure_ ? "wss://" : "ws://") + (ipv6 ? "[" : "") + host +
                            (ipv6 ? "]" : "") + ":" + std::to_string(port) + "/";
    EmscriptenWebSocketCreateAttributes attrs;
    emscripten_websocket_init_create_attributes(&attrs);
    attrs.url = url.c_str();
    attrs.protocols = "tiltaro-rooms";
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attrs);
    if (socket <= 0) {
        current_->end(TransportEvent::Loss::CannotConnect);
        return;
    }
    current_->socket = socket;
    current_->deadline = emscripten_get_now() + timeoutMillis_;
    Connection* c = current_.get();
    // Hooking up after creation misses nothing, since the browser delivers events after control
    // has returned to it.
    emscripten_websocket_set_onopen_callback(socket, c, onOpen);
    emscripten_websocket_set_onmessage_callback(socket, c, onMessage);
    emscripten_websocket_set_onerror_callback(socket, c, onError);
    emscripten_websocket_set_onclose_callback(socket, c, onClose);
}

void WebSocketTransport::send(wire::Channel channel, std::span<const std::uint8_t> packet) {
    if (!current_ || !current_->open || current_->ended) return;
    std::vector<std::uint8_t> frame;
    frame.reserve(packet.size() + 1);
    frame.push_back(static_cast<std::uint8_t>(channel));
    frame.insert(frame.end(), packet.begin(), packet.end());
    // A refused send ends the connection; the caller learns of it from the next poll(), not from
    // here.
    if (emscripten_websocket_send_binary(current_->socket, frame.data(), frame.size()) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        current_->end(TransportEvent::Loss::ClosedByPeer);
}

void WebSocketTransport::close() {
    if (!current_) return;
    current_->release();
    current_.reset();
}

void WebSocketTransport::poll(std::vector<TransportEvent>& events) {
    if (!current_) return;
    Connection& c = *current_;
    // The deadline covers only the opening. Releasing at once keeps a late open event from
    // following the reported loss.
    if (!c.open && !c.ended && emscripten_get_now() > c.deadline) {
        c.end(TransportEvent::Loss::CannotConnect);
        c.release();
    }
    for (auto& e : c.events) events.push_back(std::move(e));
    c.events.clear();
    // Runs after the events were handed over, so messages that arrived before the loss are still
    // delivered, and ahead of it.
    if (c.ended) {
        c.release();
        current_.reset();
    }
}

std::unique_ptr<INetwork> makeWebSocketNetwork(AppContext& app, NetSettings settings, bool secure) {
    // The same sealed packets as over ENet, against the service key the settings pin.
    auto transport = std::make_unique<SecureTransport>(
        std::make_unique<WebSocketTransport>(secure, settings.timeoutMillis),
        wire::secure::parseKey(settings.serviceKey));
    // The transport has read its timeout and key by now, so settings can be moved.
    return std::make_unique<NetClient>(app, std::move(settings), std::move(transport));
}

}  // namespace tiltaro
