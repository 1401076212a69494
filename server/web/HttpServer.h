// The HTTP side: form posts to <base path><script> are decoded and handed to
// the Service; everything else gets a plain 4xx answer.
#pragma once

#include <memory>
#include <optional>

#include "Service.h"
#include "Settings.h"

namespace httplib {
class Server;
}

namespace tiltaro::web {

class HttpServer {
public:
    HttpServer(const Settings& settings, Service& service);
    ~HttpServer();

    // Binds the listen address; returns the port (a free one when the setting is 0).
    std::optional<int> bind();
    // Serves until stop(); call after bind().
    void run();
    void stop();

private:
    Settings m_settings;
    Service& m_service;
    std::unique_ptr<httplib::Server> m_server;
};

int workerThreads(const Settings& settings);

}  // namespace tiltaro::web
