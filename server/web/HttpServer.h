// The HTTP side: event loops (Boost.Beast over Asio) read requests under
// deadlines, answer what needs no storage at once and hand the rest to a
// bounded pool of storage workers. An idle or slow connection holds no thread.
// Form posts to <base path><script> go to the game's endpoints, those to
// <service path><call> to the room service's calls; everything else gets a 4xx.
#pragma once

#include <memory>
#include <optional>

#include "Service.h"
#include "Settings.h"

namespace tiltaro::web {

class HttpServer {
public:
    HttpServer(const Settings& settings, Service& service);
    ~HttpServer();

    // Binds the listen address; returns the port (a free one when the setting is 0).
    std::optional<int> bind();
    // SIGINT and SIGTERM stop run(); for the service process, not for tests.
    void stopOnTerminationSignals();
    // Serves until stop(); call after bind().
    void run();
    // Safe from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tiltaro::web
