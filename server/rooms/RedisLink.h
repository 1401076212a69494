// One connection to Redis for a thread that runs its own poll loop: commands are pipelined and
// answered in order through callbacks on that thread, the thread polls fd() for events(), and
// tick() keeps the deadlines. A command not answered within the timeout drops the connection
// (every command on it then hears "no answer"), and the link connects again with a growing
// pause. Replies are copied into plain values, so nothing of hiredis leaves this file.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CoreLog.h"

struct redisAsyncContext;

namespace tiltaro::rooms {

struct RedisReply {
    enum class Kind { Nil, Integer, Text, Status, Error, Array } kind = Kind::Nil;
    std::int64_t integer = 0;
    std::string text;  // Text, Status, Error
    std::vector<RedisReply> items;

    bool isText() const { return kind == Kind::Text; }
    bool isError() const { return kind == Kind::Error; }
};

struct RedisAddress {
    std::string host;  // empty: unixSocket
    int port = 6379;
    std::string unixSocket;  // a path
    std::string password;    // AUTH after connecting; empty: none
};
// "host:port" or "unix:/path"; none when malformed.
std::optional<RedisAddress> parseRedisAddress(const std::string& text);

class RedisLink {
public:
    // nullopt: no answer (not connected, connection lost, timed out).
    using Callback = std::function<void(std::optional<RedisReply>&&)>;

    RedisLink(RedisAddress address, int timeoutMillis, LogSink log);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Runs after each (re)connect, once `setup` commands (AUTH, scripts) have been answered;
    // until then, commands are refused.
    std::function<void()> onReady;
    // Commands that prepare a fresh connection; each must succeed for the link to be ready.
    std::vector<std::vector<std::string>> setup;
    // Called with the reply to each setup command (e.g. to keep a script's digest).
    std::function<bool(std::size_t index, const RedisReply& reply)> setupReply;

    void command(const std::vector<std::string>& args, Callback done);
    bool ready() const { return ready_; }

    int fd() const;
    short events() const;  // POLLIN / POLLOUT as hiredis wants them
    void handle(short revents);
    void tick(std::uint64_t nowMs);
    // Forgets the connection at the next tick; every waiting command hears "no answer".
    void drop(const std::string& why);

private:
    struct Pending {
        Callback done;
        std::uint64_t sentAt = 0;
        bool setup = false;
    };
    static void onReply(redisAsyncContext* ac, void* reply, void* privdata);
    static void onConnect(const redisAsyncContext* ac, int status);
    static void onDisconnect(const redisAsyncContext* ac, int status);
    void connect(std::uint64_t nowMs);
    void send(const std::vector<std::string>& args, Callback done, bool setupCommand);
    void failLater(Callback done);
    void log(LogLevel level, const std::string& line);

    RedisAddress address_;
    std::uint64_t timeoutMillis_;
    LogSink log_;
    redisAsyncContext* ac_ = nullptr;
    bool connected_ = false;
    bool ready_ = false;
    bool wantRead_ = false, wantWrite_ = false;
    std::deque<Pending> pending_;
    std::vector<Callback> failed_;  // run at the next tick, never inside a hiredis callback
    std::uint64_t now_ = 0;
    std::uint64_t connectStarted_ = 0;
    std::uint64_t nextAttempt_ = 0;
    std::uint64_t pause_ = 100;
    bool everReady_ = false;
    bool warned_ = false;
    std::string dropWhy_;
};

}  // namespace tiltaro::rooms
