// The only translation unit that includes Boost.Beast and Asio.
#include "HttpServer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <unistd.h>

#include "AddressPrefix.h"
#include "ConnectionTable.h"
#include "Form.h"
#include "Log.h"
#include "WorkerPool.h"

namespace tiltaro::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Millis = std::chrono::milliseconds;

// Counts the request line and all fields together, 8 * 1024 = 8192 bytes. A request beyond it ends
// in onReadError with 431.
constexpr std::size_t kHeaderLimit = std::size_t{8} * 1024;

struct Shared {
    const Settings& settings;
    Service& service;
    WorkerPool& workers;
    ConnectionTable& connections;
};

// The wanted type is exactly 33 characters long, so cutting there drops parameters such as ";
// charset=utf-8" before the comparison. The lambda takes unsigned char because std::tolower is
// undefined for negative values.
bool isFormContent(std::string_view type) {
    std::string t(type.substr(0, 33));
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == "application/x-www-form-urlencoded";
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// One client connection, going round waitForRequest, readHeader, onHeader, readBody, route and
// answer until something closes it. Every pending handler and worker task holds a shared_ptr to
// it, so it dies when the last of them is gone. Its state is touched only on the thread of its own
// event loop and needs no lock; code on other threads must post to the socket's executor first.
class Connection : public std::enable_shared_from_this<Connection>, public ConnectionTable::Member {
public:
    Connection(tcp::socket socket, Shared& shared, std::string peer, bool trustedPeer)
        : m_socket(std::move(socket)),
          m_timer(m_socket.get_executor()),
          m_shared(shared),
          m_peer(std::move(peer)),
          m_trustedPeer(trustedPeer) {}

    // Gives back the place that admit() granted in Impl::accept, so a Connection may be built only
    // after a successful admit() and with the same peer and flag.
    ~Connection() override { m_shared.connections.release(m_peer, m_trustedPeer); }

    void start() { waitForRequest(); }

    bool waitingForClient() const override { return m_waitingForClient; }
    // The caller may be on another thread and its view may be stale, so the flag is tested again
    // on the loop: a request that has arrived completely in the meantime is served, not cut off.
    void shed() override {
        asio::post(m_socket.get_executor(), [self = shared_from_this()] {
            if (self->m_waitingForClient) self->close();
        });
    }

private:
    // Only Idle changes a decision: onReadError uses it to tell a quiet connection from a late
    // request.
    enum class Phase { Idle, Header, Body, Working, Writing };

    // The first request of a connection must come within the header deadline;
    // a kept-alive connection may then sit idle for the keep-alive limit.
    void waitForRequest() {
        m_phase = Phase::Idle;
        m_waitingForClient = true;
        const auto& h = m_shared.settings.http;
        arm(Millis(m_requests == 0 ? h.headerTimeoutMillis : h.keepAliveIdleMillis));
        // A client may send its next request without waiting for the reply. Its bytes are then
        // already in m_buffer and the socket might never become readable again, so waiting on it
        // could hang until the deadline.
        if (m_buffer.size() > 0) return readHeader();
        m_socket.async_wait(tcp::socket::wait_read,
                            [self = shared_from_this()](beast::error_code ec) {
                                if (ec) return self->onReadError(ec);
                                self->readHeader();
                            });
    }

    void readHeader() {
        m_phase = Phase::Header;
        // The header deadline starts again at the first byte, so a first request may take up to
        // twice headerTimeoutMillis from the connection's start to its last header line.
        arm(Millis(m_shared.settings.http.headerTimeoutMillis));
        // A Beast parser serves a single message, hence a new one each time. m_buffer is kept,
        // since it may hold bytes already read for this request.
        m_parser.emplace();
        m_parser->header_limit(kHeaderLimit);
        m_parser->body_limit(m_shared.settings.maxBodyBytes);
        http::async_read_header(m_socket, m_buffer, *m_parser,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec) return self->onReadError(ec);
                                    self->onHeader();
                                });
    }

    void onHeader() {
        m_phase = Phase::Body;
        arm(Millis(m_shared.settings.http.bodyTimeoutMillis));
        auto& req = m_parser->get();
        // Such a client holds its body back until it is told to go on; without this reply both
        // sides would wait. When the header is already the whole message there is no body to ask
        // for.
        if (beast::iequals(req[http::field::expect], "100-continue") && !m_parser->is_done()) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(m_socket, asio::buffer(kContinue),
                              [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                  if (ec) return self->close();
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }

    void readBody() {
        http::async_read(m_socket, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->onReadError(ec);
                             // From here until answer() no deadline runs, so slow work in the
                             // service is not cut off by the body timeout.
                             self->disarm();
                             self->route();
                         });
    }

    // The timeout is tested first because it shows up as operation_aborted, which would otherwise
    // close without a word. Replies from here never keep the connection alive: the rest of the
    // broken request may still be on its way and would be read as the next one.
    void onReadError(beast::error_code ec) {
        if (m_timedOut) {
            // An idle kept-alive connection is closed quietly; a request that
            // does not arrive in time is told so.
            if (m_phase == Phase::Idle && m_requests > 0) return close();
            return answer(408, "the request did not arrive in time", false, false);
        }
        if (ec == http::error::end_of_stream || ec == asio::error::eof ||
            ec == asio::error::connection_reset || ec == asio::error::operation_aborted ||
            ec == asio::error::broken_pipe)
            return close();
        if (ec == http::error::body_limit)
            return answer(413, "request body too large", false, false);
        if (ec == http::error::header_limit)
            return answer(431, "request headers too large", false, false);
        answer(400, "malformed request", false, false);
    }

    void route() {
        m_phase = Phase::Working;
        // Protects the connection from shed() until waitForRequest sets the flag again.
        m_waitingForClient = false;
        auto& req = m_parser->get();
        m_keepAlive = req.keep_alive();
        std::string_view target(req.target().data(), req.target().size());
        if (auto q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
        const Settings& s = m_shared.settings;

        // basePath is tried first, so a servicePath that begins with basePath would never be
        // reached.
        bool game = startsWith(target, s.basePath);
        bool serviceCall = !game && startsWith(target, s.servicePath);
        // Cuts off the matched prefix: with a basePath of "/a/", the target "/a/b?x=1" gives the
        // name "b".
        std::string name(target.substr(game          ? s.basePath.size()
                                       : serviceCall ? s.servicePath.size()
                                                     : 0));
        // The body has been read in full by now, so the refusals below can leave the connection
        // open for another request.
        if (!game && !serviceCall) return answer(404, "unknown script", false, m_keepAlive);
        if (game ? !Service::knowsScript(name) : !Service::knowsServiceCall(name))
            return answer(404, game ? "unknown script" : "unknown call", false, m_keepAlive);
        if (req.method() != http::verb::post)
            return answer(405, "use POST", false, m_keepAlive, true);
        auto type = req[http::field::content_type];
        if (!isFormContent(std::string_view(type.data(), type.size())))
            return answer(415, "send an application/x-www-form-urlencoded form", false,
                          m_keepAlive);
        auto form = parseForm(req.body());
        if (!form) {
            log::warning(name + ": refused, malformed form body");
            return answer(400, "malformed form body", false, m_keepAlive);
        }

        m_call = std::make_shared<Call>();
        m_call->serviceCall = serviceCall;
        m_call->request.script = std::move(name);
        m_call->request.form = std::move(*form);
        m_call->request.clientAddress = clientAddress(req);
        if (serviceCall) {
            auto auth = req[http::field::authorization];
            m_call->authorization.assign(auth.data(), auth.size());
        } else if (auto quick = m_shared.service.quickReply(m_call->request)) {
            return reply(std::move(*quick));
        } else if (m_shared.service.runsOnEventLoop(m_call->request.script)) {
            // This runs on the loop's own thread: every other connection of this loop waits until
            // handle() returns.
            return reply(m_shared.service.handle(m_call->request));
        }
        submit();
    }

    // Behind a trusted proxy the client is the one it names.
    std::string clientAddress(const http::request<http::string_body>& req) const {
        // The header is ignored from anyone else, since a client could write any address into it.
        if (!m_trustedPeer) return m_peer;
        auto real = req["X-Real-IP"];
        beast::error_code ec;
        // Parsing and printing again gives one spelling per address, so that differently written
        // forms share a queue key. A missing or malformed header falls back to the proxy's own
        // address.
        auto address = asio::ip::make_address(std::string(real.data(), real.size()), ec);
        return ec ? m_peer : address.to_string();
    }

    // A form that carries a session (or a device token) claims the first lane; a false claim
    // gains nothing past the worker queue, where the session or device is checked.
    FairLane laneOf(const ServiceRequest& request) const {
        auto claims = [&](const char* field) {
            auto it = request.form.find(field);
            return it != request.form.end() && !it->second.empty();
        };
        return {claims("session") || claims("device"), addressPrefix(request.clientAddress),
                request.clientAddress};
    }

    // Hands m_call to a worker, the first time from route() and again from the retry timer in
    // reply(). The loop leaves the call alone until the worker has posted its reply, so the two
    // threads take turns with it and need no lock.
    void submit() {
        auto self = shared_from_this();
        WorkerPool::Task task;
        task.run = [self, call = m_call] {
            Reply r = call->serviceCall ? self->m_shared.service.handleServiceCall(
                                              call->request, call->authorization)
                                        : self->m_shared.service.handle(call->request);
            // Socket, timer and response belong to the loop, so the worker only posts the result
            // back.
            asio::post(self->m_socket.get_executor(),
                       [self, r = std::move(r)]() mutable { self->reply(std::move(r)); });
        };
        // Answers a task that was accepted into the queue but will not run. It may be called off
        // this loop, hence the post; a task that tryPost() turns down at once is answered directly
        // below.
        task.refuse = [self] {
            asio::post(self->m_socket.get_executor(), [self] { self->refuseBusy(); });
        };
        if (!m_shared.workers.tryPost(std::move(task), laneOf(m_call->request))) refuseBusy();
    }

    void refuseBusy() {
        log::warning(m_call->request.script + ": refused, every worker is busy");
        answer(503, "the service is busy, please try again", false, m_keepAlive);
    }

    // A reply may ask to run the request again later (a rating increase
    // waiting for its match report); meanwhile no thread is held.
    void reply(Reply r) {
        // The retry borrows m_timer, which is free because disarm() ran before route(). It goes
        // through the queue again like a new request and can still end in a 503. The raised
        // attempt number tells the service that this is a repeat.
        if (r.retryAfterMillis > 0) {
            ++m_call->request.attempt;
            m_timer.expires_after(Millis(r.retryAfterMillis));
            m_timer.async_wait(
                [self = shared_from_this(), generation = ++m_generation](beast::error_code ec) {
                    if (ec || generation != self->m_generation) return;
                    self->submit();
                });
            return;
        }
        answer(r.status, std::move(r.body), r.json, m_keepAlive);
    }

    // All replies of a Connection end here. A client that does not take the reply within the write
    // deadline has its write cancelled, and the error closes the connection.
    void answer(int status, std::string body, bool json, bool keepAlive, bool allowPost = false) {
        m_phase = Phase::Writing;
        m_waitingForClient = false;
        arm(Millis(m_shared.settings.http.writeTimeoutMillis));
        m_keepAlive = keepAlive;
        // The response is a member because async_write uses it until the handler runs; it is
        // emptied so that no field, such as Allow, carries over from the last reply.
        m_response = {};
        m_response.version(11);
        m_response.result(static_cast<unsigned>(status));
        m_response.set(http::field::content_type,
                       json ? "application/json; charset=utf-8" : "text/plain; charset=utf-8");
        if (allowPost) m_response.set(http::field::allow, "POST");
        m_response.keep_alive(keepAlive);
        m_response.body() = std::move(body);
        // Sets Content-Length from the body, so it must come after the body is in place.
        m_response.prepare_payload();
        http::async_write(m_socket, m_response,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              self->disarm();
                              if (ec || !self->m_keepAlive) return self->close();
                              // A count above zero switches waitForRequest to the keep-alive limit
                              // and makes an idle timeout close quietly.
                              ++self->m_requests;
                              self->m_call.reset();
                              self->waitForRequest();
                          });
    }

    // Replaces the running deadline. Setting a new expiry cancels the old wait, but a handler that
    // is already queued still arrives without an error; the generation exposes it. On a new
    // connection waitForRequest arms generation 1 and readHeader generation 2, so a late handler
    // holding 1 sees 2 and does nothing.
    void arm(Millis deadline) {
        m_timedOut = false;
        m_timer.expires_after(deadline);
        m_timer.async_wait(
            [self = shared_from_this(), generation = ++m_generation](beast::error_code ec) {
                if (ec || generation != self->m_generation) return;
                self->m_timedOut = true;
                beast::error_code ignored;
                // Cancels rather than closes: the pending read or write ends with
                // operation_aborted, and its handler can still send a 408 over the open socket.
                self->m_socket.cancel(ignored);
            });
    }

    void disarm() {
        ++m_generation;
        m_timer.cancel();
    }

    // May run twice, for instance when shed() closes during a read whose handler then fails and
    // closes again; errors are ignored, so the second time does nothing.
    void close() {
        disarm();
        beast::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
    }

    // What must survive from one attempt to the next. authorization is filled for service calls
    // only.
    struct Call {
        bool serviceCall = false;
        ServiceRequest request;
        std::string authorization;
    };

    tcp::socket m_socket;
    asio::steady_timer m_timer;
    Shared& m_shared;
    std::string m_peer;
    bool m_trustedPeer;
    // Kept from request to request, since it can hold the start of the next one.
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::response<http::string_body> m_response;
    std::shared_ptr<Call> m_call;
    Phase m_phase = Phase::Idle;
    // Atomic because waitingForClient() may be called from other threads while the loop writes it.
    std::atomic<bool> m_waitingForClient{true};
    bool m_timedOut = false;
    bool m_keepAlive = true;
    unsigned m_generation = 0;
    std::uint64_t m_requests = 0;
};

// Said to a connection over the caps, which is then closed.
void refuse(tcp::socket socket) {
    // Content-Length is the length of "too many connections", 20 bytes; change both together.
    static const std::string kBusy =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; "
        "charset=utf-8\r\nContent-Length: 20\r\n"
        "Connection: close\r\n\r\ntoo many connections";
    // The handler's copy of the pointer keeps the socket open until the write has ended.
    auto s = std::make_shared<tcp::socket>(std::move(socket));
    asio::async_write(*s, asio::buffer(kBusy), [s](beast::error_code, std::size_t) {
        beast::error_code ignored;
        s->shutdown(tcp::socket::shutdown_both, ignored);
        s->close(ignored);
    });
}

}  // namespace

// Owns the loops, workers, acceptors and connection counts. The order of the members matters: they
// are built from top to bottom and destroyed in reverse.
struct HttpServer::Impl {
    Impl(const Settings& s, Service& service)
        : settings(s),
          connections(s.http.maxConnections, s.http.maxConnectionsPerClient),
          workers(workerThreads(s), static_cast<std::size_t>(s.http.queue)),
          shared{settings, service, workers, connections} {
        int loops = ioThreads(s);
        for (int i = 0; i < loops; ++i) {
            // One thread per context is what lets a Connection do without locks. The work guard
            // keeps run() from returning while a loop has nothing to do.
            contexts.push_back(std::make_unique<asio::io_context>(1));
            guards.emplace_back(asio::make_work_guard(*contexts.back()));
        }
        for (const auto& p : s.http.trustedProxies) {
            beast::error_code ec;
            auto a = asio::ip::make_address(p, ec);
            if (ec) {
                log::warning("server.trusted_proxies: " + p + " is not an address, ignored");
                continue;
            }
            if (a.is_loopback())
                log::warning("server.trusted_proxies: " + p +
                             " is a loopback address, so any program on this machine may claim "
                             "any client address; name the proxy's own address (see deploy/)");
            // Stored in the printed form that accept() compares with the peer's address, whatever
            // spelling the settings use.
            trusted.push_back(a.to_string());
        }
    }

    // Every event loop accepts from the one listening socket, so that a storm of connections
    // is taken in by all of them and a newcomer does not queue behind it for one thread.
    void listenOnEveryLoop() {
        for (std::size_t i = 1; i < contexts.size(); ++i) {
            auto a = std::make_unique<tcp::acceptor>(*contexts[i]);
            beast::error_code ec;
            // Each acceptor closes its descriptor when destroyed, so each needs its own duplicate
            // of the listening one.
            a->assign(acceptors[0]->local_endpoint().protocol(),
                      ::dup(acceptors[0]->native_handle()), ec);
            // Stops instead of skipping, because acceptors[i] must belong to contexts[i]. The
            // loops left over accept nothing, while the earlier ones carry on.
            if (ec) break;
            acceptors.push_back(std::move(a));
        }
        for (std::size_t i = 0; i < acceptors.size(); ++i) {
            pauses.push_back(std::make_unique<asio::steady_timer>(*contexts[i]));
            // No loop is running yet, so these handlers wait until run() starts the threads, when
            // both vectors are complete.
            asio::post(*contexts[i], [this, i] { accept(i); });
        }
    }

    // Keeps one accept pending per loop by calling itself again after each outcome, except when
    // the acceptor is cancelled or closed.
    void accept(std::size_t i) {
        acceptors[i]->async_accept([this, i](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted) return;
            if (ec) {
                // Out of descriptors, most likely: pause rather than spin.
                log::warning("accept failed: " + ec.message());
                // The waiting connection stays in the backlog, so an immediate retry would fail
                // the same way; 50 ms allows at most about 20 tries a second per loop.
                pauses[i]->expires_after(Millis(50));
                pauses[i]->async_wait([this, i](beast::error_code e) {
                    if (!e) accept(i);
                });
                return;
            }
            beast::error_code pe;
            auto endpoint = socket.remote_endpoint(pe);
            // The client may be gone already; such connections are all counted under "?".
            std::string peer = pe ? std::string("?") : endpoint.address().to_string();
            bool exempt = std::find(trusted.begin(), trusted.end(), peer) != trusted.end();
            if (!connections.admit(peer, exempt)) {
                refuse(std::move(socket));
            } else {
                socket.set_option(tcp::no_delay(true), pe);
                auto c = std::make_shared<Connection>(std::move(socket), shared, peer, exempt);
                // Connections from trusted proxies carry many clients and are not joined, so the
                // table has no member through which to shed them.
                if (!exempt) connections.join(peer, c);
                // Separate from the constructor because shared_from_this() works only once a
                // shared_ptr owns the object.
                c->start();
            }
            accept(i);
        });
    }

    // A copy, so the caller's settings need not outlive the server; the Service is held by
    // reference and must.
    Settings settings;
    ConnectionTable connections;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    // Declared after contexts and so destroyed before them, because its tasks post to those loops.
    WorkerPool workers;
    Shared shared;
    std::vector<std::string> trusted;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;  // [0] bound, the others its copies
    std::vector<std::unique_ptr<asio::steady_timer>> pauses;
    std::unique_ptr<asio::signal_set> signals;
};

HttpServer::HttpServer(const Settings& settings, Service& service)
    : m_impl(std::make_unique<Impl>(settings, service)) {}

// run() must have returned before this, since the loops are destroyed with m_impl.
HttpServer::~HttpServer() {
    stop();
    // Pending handlers own connections; they go with their loops, before the counts.
    m_impl->acceptors.clear();
    m_impl->pauses.clear();
    m_impl->signals.reset();
}

// Must succeed before run(), which otherwise returns at once. Clients can connect from here on but
// wait in the backlog until run(). Returns the port actually bound, which matters when the setting
// is 0 and the system picks one.
std::optional<int> HttpServer::bind() {
    auto& im = *m_impl;
    beast::error_code ec;
    auto address = asio::ip::make_address(im.settings.listenAddress, ec);
    if (ec) return std::nullopt;
    auto acceptor = std::make_unique<tcp::acceptor>(*im.contexts[0]);
    tcp::endpoint endpoint(address, static_cast<unsigned short>(im.settings.port));
    acceptor->open(endpoint.protocol(), ec);
    // SO_REUSEADDR only: SO_REUSEPORT would let a second copy share the port unnoticed.
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return std::nullopt;
    int port = acceptor->local_endpoint().port();
    im.acceptors.push_back(std::move(acceptor));
    return port;
}

// The handler runs as ordinary code on loop 0, not inside the signal, so it may call stop(). It
// takes effect only while run() is active.
void HttpServer::stopOnTerminationSignals() {
    auto& im = *m_impl;
    im.signals = std::make_unique<asio::signal_set>(*im.contexts[0], SIGINT, SIGTERM);
    im.signals->async_wait([this](beast::error_code ec, int) {
        if (!ec) stop();
    });
}

// Blocks until stop(): loop 0 runs on the calling thread, the others on threads of their own,
// which are joined before it returns.
void HttpServer::run() {
    auto& im = *m_impl;
    if (im.acceptors.empty()) return;
    im.listenOnEveryLoop();
    std::vector<std::thread> loops;
    for (std::size_t i = 1; i < im.contexts.size(); ++i)
        loops.emplace_back([ctx = im.contexts[i].get()] { ctx->run(); });
    im.contexts[0]->run();
    for (auto& t : loops) t.join();
}

// May be called from any thread and does not wait. Handlers still queued are not run, so requests
// in progress get no reply.
void HttpServer::stop() {
    for (auto& ctx : m_impl->contexts) ctx->stop();
}

}  // namespace tiltaro::web
