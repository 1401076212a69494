/*
 * Drives one asynchronous hiredis connection from the owner's poll loop. tick() starts connections
 * and ends late ones; in between, hiredis sets the two want flags, events() turns them into a poll
 * mask and handle() passes the result back. Setup commands go straight through send(), while
 * command() refuses until the link is ready. Each command hiredis accepts gets an entry in
 * pending_, and replies are matched to entries purely by order. Callbacks that get no answer are
 * collected in failed_ and run by tick().
 */
#include "RedisLink.h"

#include <charconv>

#include <hiredis/async.h>
#include <hiredis/hiredis.h>
#include <poll.h>

namespace tiltaro::rooms {
namespace {

// Bounds the recursion of copyReply(): arrays at depths 0 to 7 are copied, and one at depth 8
// becomes an Error item in its parent.
constexpr int kMaxReplyDepth = 8;

// A deep copy is needed because hiredis frees the reply once the callback returns. Reply types
// without a case become Nil.
RedisReply copyReply(const redisReply* r, int depth = 0) {
    RedisReply out;
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
            out.kind = RedisReply::Kind::Text;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_STATUS:
            out.kind = RedisReply::Kind::Status;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.kind = RedisReply::Kind::Error;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            if (depth >= kMaxReplyDepth) {
                out.kind = RedisReply::Kind::Error;
                out.text = "reply nested too deeply";
                break;
            }
            out.items.reserve(r->elements);
            for (std::size_t i = 0; i < r->elements; ++i)
                out.items.push_back(copyReply(r->element[i], depth + 1));
            break;
        default: out.kind = RedisReply::Kind::Nil; break;
    }
    return out;
}

// Null once the destructor has detached the link, so callbacks must check it before use.
RedisLink* linkOf(const redisAsyncContext* ac) { return static_cast<RedisLink*>(ac->data); }

}  // namespace

std::optional<RedisAddress> parseRedisAddress(const std::string& text) {
    RedisAddress a;
    // rfind with position 0 is a prefix test. "unix:/run/redis.sock" gives "/run/redis.sock"; a
    // relative or empty path is refused.
    if (text.rfind("unix:", 0) == 0) {
        a.unixSocket = text.substr(5);
        if (a.unixSocket.empty() || a.unixSocket.front() != '/') return std::nullopt;
        return a;
    }
    // The last colon splits the text, so "::1:6379" gives host "::1" and port 6379. An empty host
    // is refused, because elsewhere it means a unix socket.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    int port = 0;
    auto [ptr, ec] = std::from_chars(text.data() + colon + 1, text.data() + text.size(), port);
    // The number must reach the end of the text: "host:63x" stops at the x and is refused.
    if (ec != std::errc() || ptr != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    a.host = text.substr(0, colon);
    a.port = port;
    return a;
}

RedisLink::RedisLink(RedisAddress address, int timeoutMillis, LogSink log)
    : address_(std::move(address)),
      timeoutMillis_(static_cast<std::uint64_t>(timeoutMillis)),
      log_(std::move(log)) {}

RedisLink::~RedisLink() {
    if (ac_) {
        redisAsyncContext* ac = ac_;
        // redisAsyncFree() calls back for commands still waiting. With data cleared, those
        // callbacks return at once instead of touching a link that is going away, so waiting
        // commands are not told anything.
        ac_ = nullptr;
        ac->data = nullptr;
        redisAsyncFree(ac);
    }
}

void RedisLink::log(LogLevel level, const std::string& line) {
    if (log_) log_(level, "redis: " + line);
}

static std::string describe(const RedisAddress& a) {
    return a.host.empty() ? "unix:" + a.unixSocket : a.host + ":" + std::to_string(a.port);
}

void RedisLink::connect(std::uint64_t nowMs) {
    connectStarted_ = nowMs;
    redisAsyncContext* ac = address_.host.empty()
                                ? redisAsyncConnectUnix(address_.unixSocket.c_str())
                                : redisAsyncConnect(address_.host.c_str(), address_.port);
    // hiredis may return a context that already carries an error; it still has to be freed.
    // warned_ keeps repeated attempts in one outage from logging the same warning.
    if (!ac || ac->err) {
        if (!warned_)
            log(LogLevel::Warning, "cannot connect to " + describe(address_) + ": " +
                                       (ac ? ac->errstr : "out of memory"));
        warned_ = true;
        if (ac) redisAsyncFree(ac);
        nextAttempt_ = nowMs + pause_;
        // Successive failures wait 100, 200, 400, 800, 1600 and then 2000 ms.
        pause_ = std::min<std::uint64_t>(pause_ * 2, 2000);
        return;
    }
    ac_ = ac;
    ac->data = this;
    ac->ev.data = this;
    // These hooks only note what hiredis wants; the owner's poll loop does the waiting. They must
    // be in place before the connect callback is set, because that already asks for a write event.
    ac->ev.addRead = [](void* p) { static_cast<RedisLink*>(p)->wantRead_ = true; };
    ac->ev.delRead = [](void* p) { static_cast<RedisLink*>(p)->wantRead_ = false; };
    ac->ev.addWrite = [](void* p) { static_cast<RedisLink*>(p)->wantWrite_ = true; };
    ac->ev.delWrite = [](void* p) { static_cast<RedisLink*>(p)->wantWrite_ = false; };
    ac->ev.cleanup = [](void* p) {
        auto* self = static_cast<RedisLink*>(p);
        self->wantRead_ = self->wantWrite_ = false;
    };
    redisAsyncSetDisconnectCallback(ac, &RedisLink::onDisconnect);
    redisAsyncSetConnectCallback(ac, &RedisLink::onConnect);  // waits for the socket to be writable
}

// Reports how the connection attempt ended. On failure ac_ is only forgotten, not freed, and
// tick() tries again after the pause.
void RedisLink::onConnect(const redisAsyncContext* ac, int status) {
    RedisLink* self = linkOf(ac);
    if (!self) return;
    if (status != REDIS_OK) {
        // hiredis frees the context right after this.
        if (!self->warned_)
            self->log(LogLevel::Warning,
                      "cannot connect to " + describe(self->address_) + ": " + ac->errstr);
        self->warned_ = true;
        self->ac_ = nullptr;
        self->nextAttempt_ = self->now_ + self->pause_;
        self->pause_ = std::min<std::uint64_t>(self->pause_ * 2, 2000);
        return;
    }
    self->connected_ = true;
    if (self->setup.empty()) {
        self->ready_ = true;
        if (self->onReady) self->onReady();
        return;
    }
    const std::size_t count = self->setup.size();
    // All setup commands are sent at once. Readiness waits for the last reply: with three
    // commands, replies 0 and 1 return at the i + 1 < count test and reply 2 sets ready_.
    for (std::size_t i = 0; i < count; ++i) {
        self->send(
            self->setup[i],
            [self, i, count](std::optional<RedisReply>&& r) {
                // The connection went away; tick() arranges the next attempt.
                if (!r) return;
                bool ok = !r->isError() && (!self->setupReply || self->setupReply(i, *r));
                if (!ok) {
                    self->log(LogLevel::Error,
                              "preparing the connection failed" +
                                  (r->isError() ? ": " + printable(r->text, 200) : std::string()));
                    // Only marks the connection, since this runs inside a hiredis callback.
                    self->drop("it could not be prepared");
                    return;
                }
                if (i + 1 < count || !self->connected_) return;
                self->ready_ = true;
                self->pause_ = 100;
                if (self->warned_ || !self->everReady_)
                    self->log(LogLevel::Info, "connected to " + describe(self->address_));
                self->warned_ = false;
                self->everReady_ = true;
                if (self->onReady) self->onReady();
            },
            true);
    }
}

// hiredis frees the context itself after this call, so the pointer is dropped without a free.
// Commands left in pending_ are failed by the next tick().
void RedisLink::onDisconnect(const redisAsyncContext* ac, int status) {
    RedisLink* self = linkOf(ac);
    if (!self) return;
    if (status != REDIS_OK && !self->warned_)
        self->log(LogLevel::Warning,
                  "lost the connection to " + describe(self->address_) + ": " + ac->errstr);
    if (status != REDIS_OK) self->warned_ = true;
    self->ac_ = nullptr;
    self->connected_ = self->ready_ = false;
    self->nextAttempt_ = self->now_ + self->pause_;
}

void RedisLink::onReply(redisAsyncContext* ac, void* reply, void*) {
    RedisLink* self = linkOf(ac);
    if (!self || self->pending_.empty()) return;
    // The entry leaves the queue before its callback runs, because the callback may send further
    // commands and so change pending_.
    Pending p = std::move(self->pending_.front());
    self->pending_.pop_front();
    // A null reply means the connection ended before the answer came.
    if (!reply) {
        self->failLater(std::move(p.done));
        return;
    }
    p.done(copyReply(static_cast<redisReply*>(reply)));
}

// Empty callbacks are dropped here, so tick() can call the entries without a check.
void RedisLink::failLater(Callback done) {
    if (done) failed_.push_back(std::move(done));
}

void RedisLink::send(const std::vector<std::string>& args, Callback done, bool setupCommand) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    argv.reserve(args.size());
    lens.reserve(args.size());
    for (const auto& a : args) {
        // Lengths travel with the pointers, so an argument may contain zero bytes. hiredis formats
        // the command into its own buffer, so args may go away after the call.
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    if (!ac_ ||
        redisAsyncCommandArgv(ac_, &RedisLink::onReply, nullptr, static_cast<int>(args.size()),
                              argv.data(), lens.data()) != REDIS_OK) {
        failLater(std::move(done));
        return;
    }
    // Queued only once hiredis has accepted the command; an entry without a coming reply would
    // shift every later answer to the wrong callback. now_ is the time of the last tick, not a
    // fresh clock reading.
    pending_.push_back({std::move(done), now_, setupCommand});
}

void RedisLink::command(const std::vector<std::string>& args, Callback done) {
    // Even a refused command gets its callback from a later tick(), not from within this call, so
    // callers need not expect re-entry.
    if (!ready_) return failLater(std::move(done));
    send(args, std::move(done), false);
}

int RedisLink::fd() const { return ac_ ? ac_->c.fd : -1; }

short RedisLink::events() const {
    short e = 0;
    if (ac_ && wantRead_) e |= POLLIN;
    if (ac_ && wantWrite_) e |= POLLOUT;
    return e;
}

void RedisLink::handle(short revents) {
    // Errors and hang-ups go to the read handler too, which is where hiredis notices a closed
    // connection. That may clear ac_, hence the second check before writing.
    if (ac_ && (revents & (POLLIN | POLLERR | POLLHUP))) redisAsyncHandleRead(ac_);
    if (ac_ && (revents & (POLLOUT | POLLERR))) redisAsyncHandleWrite(ac_);
}

void RedisLink::drop(const std::string& why) {
    // Often asked inside a hiredis callback, where the context cannot be freed: the next tick does
    // it.
    if (ac_ && dropWhy_.empty()) dropWhy_ = why;
    // New commands are refused from now on, although the connection itself lasts until the tick.
    // When drop() is called several times before then, the first reason is the one logged.
    ready_ = false;
}

void RedisLink::tick(std::uint64_t nowMs) {
    now_ = nowMs;
    // The list is moved out first: a callback may issue a command that fails at once, and that one
    // then waits for the next tick instead of growing the list being walked.
    auto failed = std::move(failed_);
    failed_.clear();
    for (auto& f : failed) f(std::nullopt);

    if (ac_ && !connected_ && nowMs - connectStarted_ > timeoutMillis_) {
        if (!warned_)
            log(LogLevel::Warning,
                "cannot connect to " + describe(address_) + ": no answer in time");
        warned_ = true;
        redisAsyncContext* ac = ac_;
        ac_ = nullptr;
        redisAsyncFree(ac);
        nextAttempt_ = nowMs + pause_;
        pause_ = std::min<std::uint64_t>(pause_ * 2, 2000);
    } else if (ac_ && (!dropWhy_.empty() ||
                       (!pending_.empty() && nowMs - pending_.front().sentAt > timeoutMillis_))) {
        // Entries are in sending order, so looking at the front one is enough to find the oldest
        // unanswered command.
        log(LogLevel::Warning,
            dropWhy_.empty()
                ? "no answer within " + std::to_string(timeoutMillis_) + " ms; connecting again"
                : "dropping the connection: " + dropWhy_);
        warned_ = true;
        redisAsyncContext* ac = ac_;
        // Cleared before the free, because redisAsyncFree() re-enters onReply() with null replies;
        // those callbacks land in failed_ and run at the next tick.
        ac_ = nullptr;
        connected_ = ready_ = false;
        redisAsyncFree(ac);
        nextAttempt_ = nowMs + pause_;
        pause_ = std::min<std::uint64_t>(pause_ * 2, 2000);
    }
    dropWhy_.clear();
    // Common clean-up, however the connection ended. Leftover entries are failed before connect(),
    // so a new connection starts with an empty queue and its replies match. nextAttempt_ starts at
    // 0, so the first tick connects immediately.
    if (!ac_) {
        connected_ = ready_ = false;
        wantRead_ = wantWrite_ = false;
        for (auto& p : pending_) failLater(std::move(p.done));
        pending_.clear();
        if (nowMs >= nextAttempt_) connect(nowMs);
    }
}

}  // namespace tiltaro::rooms
