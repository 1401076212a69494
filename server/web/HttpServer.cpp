#include "HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <thread>

#include "Form.h"
#include "Log.h"

namespace tiltaro::web {
namespace {

void plain(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

bool isFormContent(const httplib::Request& req) {
    std::string type = req.get_header_value("Content-Type");
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

int workerThreads(const Settings& s) {
    if (s.threads > 0) return s.threads;
    return 64;
}

HttpServer::HttpServer(const Settings& settings, Service& service)
    : m_settings(settings), m_service(service), m_server(std::make_unique<httplib::Server>()) {
    auto& srv = *m_server;
    int threads = workerThreads(settings);
    srv.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    srv.set_payload_max_length(settings.maxBodyBytes);
    srv.set_read_timeout(10);
    srv.set_write_timeout(10);
    srv.set_keep_alive_timeout(5);
    srv.set_keep_alive_max_count(1000);
    srv.set_tcp_nodelay(true);
    // The library's default adds SO_REUSEPORT, which would let a second copy
    // start on the same port unnoticed and share its connections.
    srv.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    const std::string base = settings.basePath;
    auto scriptOf = [base](const httplib::Request& req) -> std::string {
        if (req.path.size() <= base.size() || req.path.compare(0, base.size(), base) != 0) return {};
        std::string script = req.path.substr(base.size());
        return Service::knowsScript(script) ? script : std::string{};
    };

    srv.Post(".*", [this, scriptOf](const httplib::Request& req, httplib::Response& res) {
        std::string script = scriptOf(req);
        if (script.empty()) return plain(res, 404, "unknown script");
        if (!isFormContent(req)) return plain(res, 415, "send an application/x-www-form-urlencoded form");
        auto form = parseForm(req.body);
        if (!form) {
            log::warning(script + ": refused, malformed form body");
            return plain(res, 400, "malformed form body");
        }
        Reply reply = m_service.handle(script, *form);
        res.status = reply.status;
        res.set_content(reply.body, reply.json ? "application/json; charset=utf-8" : "text/plain; charset=utf-8");
    });
    srv.Get(".*", [scriptOf](const httplib::Request& req, httplib::Response& res) {
        if (scriptOf(req).empty()) return plain(res, 404, "unknown script");
        res.set_header("Allow", "POST");
        plain(res, 405, "use POST");
    });
    srv.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413) return plain(res, 413, "request body too large");
        plain(res, res.status, "request refused");
    });
    srv.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            log::error(req.path + ": unexpected failure: " + e.what());
        } catch (...) {
            log::error(req.path + ": unexpected failure");
        }
        plain(res, 500, "internal error");
    });
}

HttpServer::~HttpServer() { stop(); }

std::optional<int> HttpServer::bind() {
    if (m_settings.port == 0) {
        int port = m_server->bind_to_any_port(m_settings.listenAddress);
        if (port <= 0) return std::nullopt;
        return port;
    }
    if (!m_server->bind_to_port(m_settings.listenAddress, m_settings.port)) return std::nullopt;
    return m_settings.port;
}

void HttpServer::run() { m_server->listen_after_bind(); }

void HttpServer::stop() {
    if (m_server) m_server->stop();
}

}  // namespace tiltaro::web
