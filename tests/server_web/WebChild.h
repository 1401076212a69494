// A real tiltaro-web child process on SQLite in a temporary folder, and plain HTTP/1.1 posts to
// it from any loopback source address (127.x.y.z), so that tests can stand in for many clients.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Form.h"
#include "TestDatabase.h"
#include "tests/support/ChildService.h"

namespace tiltaro::web::test {

using FormFields = std::vector<std::pair<std::string, std::string>>;
inline constexpr const char* kGameToken = "TK-00000000000-0";
// Handed to the child through its environment and sent back by service() as the default bearer
// token, so the two agree.
inline constexpr const char* kChildServiceToken = "child-test-service-token-0123456789abcdef";

struct HttpAnswer {
    int status = 0;  // 0: no answer
    std::string body;
};

// A TCP connection to 127.0.0.1:port from `source`.
inline int connectFrom(const std::string& source, int port) {
    // Close-on-exec keeps this socket out of programs the test starts meanwhile, which would
    // otherwise hold the connection open.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    // The port stays zero, so the system picks a free one and only the source address is fixed.
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and must close it.
    return fd;
}

// Reads one response (status line, headers, Content-Length body) within `wait`.
inline HttpAnswer readAnswer(int fd, std::chrono::milliseconds wait) {
    std::string got;
    auto until = std::chrono::steady_clock::now() + wait;
    // Everything received so far is parsed again after each read, since headers and body may
    // arrive in pieces of any size.
    for (;;) {
        auto head = got.find("\r\n\r\n");
        if (head != std::string::npos) {
            HttpAnswer a;
            // "HTTP/1.1 " is nine characters, so "HTTP/1.1 200 OK" gives 200. Any other start
            // leaves the status at 0.
            if (got.rfind("HTTP/1.1 ", 0) == 0) a.status = std::atoi(got.c_str() + 9);
            std::size_t length = 0;
            auto cl = got.find("Content-Length: ");
            // Only a match ahead of the blank line counts, not one in the body. The header name is
            // matched by exact case, and without it the body is taken as empty.
            if (cl != std::string::npos && cl < head) length = std::stoul(got.substr(cl + 16));
            // With the blank line at offset 100 and a length of 20, the answer is complete at 124
            // bytes.
            if (got.size() >= head + 4 + length) {
                a.body = got.substr(head + 4, length);
                return a;
            }
        }
        // The remaining time is worked out afresh each round, so a slow trickle of bytes cannot
        // stretch the total wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A connection that ends early discards the partial answer and reports status 0.
        if (n <= 0) return {};
        got.append(buf, static_cast<std::size_t>(n));
    }
}

// Only values are encoded; keys go out as given and must already be fit for a form.
inline std::string formBody(const FormFields& fields) {
    std::string body;
    for (const auto& [k, v] : fields)
        body += (body.empty() ? "" : "&") + k + "=" + encodeFormValue(v);
    return body;
}

// Extra headers are written verbatim after the fixed ones, and the length counts the bytes of the
// already encoded body.
inline std::string postRequest(const std::string& path, const std::string& body,
                               const FormFields& headers = {}) {
    std::string r = "POST " + path +
                    " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n";
    for (const auto& [k, v] : headers) r.append(k).append(": ").append(v).append("\r\n");
    return r.append("\r\n").append(body);
}

// One request on a fresh connection from `source`.
inline HttpAnswer postFrom(const std::string& source, int port, const std::string& path,
                           const std::string& body, const FormFields& headers = {},
                           std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    int fd = connectFrom(source, port);
    if (fd < 0) return {};
    std::string request = postRequest(path, body, headers);
    HttpAnswer a;
    // MSG_NOSIGNAL turns a connection closed by the service into a failed send instead of a
    // SIGPIPE that would end the test program. A failed or short send yields status 0.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size()))
        a = readAnswer(fd, wait);
    ::close(fd);
    return a;
}

// "127.0.<n / 250 + base>.<n % 250 + 1>": the n-th of many distinct client addresses.
inline std::string address(int n, int thirdOctetBase = 100) {
    return "127.0." + std::to_string(thirdOctetBase + n / 250) + "." + std::to_string(n % 250 + 1);
}

struct ChildOptions {
    std::string toml;  // settings beyond the test defaults, ahead of any table of their own
    Backend backend = Backend::Sqlite;
    std::vector<std::pair<std::string, std::string>> env;  // besides the service token
    std::vector<std::string>
        wrapper;  // runs the service, e.g. {"/usr/bin/prlimit", "--nofile=..."}
};

// Writes the settings file, launches the service on it and keeps the arguments and environment, so
// that admin() can run the same binary against the same data. The folder belongs to m_db.
class WebChild {
public:
    explicit WebChild(const std::string& toml = {}, Backend backend = Backend::Sqlite)
        : WebChild(ChildOptions{toml, backend, {}, {}}) {}
    explicit WebChild(const ChildOptions& options) : m_db(options.backend) {
        const std::string& toml = options.toml;
        Backend backend = options.backend;
        m_dir = m_db.dir();
        std::string config = m_dir + "/web.toml";
        std::FILE* f = std::fopen(config.c_str(), "w");
        // The port stays 0, which tells the test that nothing was started.
        if (!f) return;
        std::string text = toml;
        // The caller's text comes first because in TOML a bare key after a table header belongs to
        // that table. The cheap hash costs are added only when the caller has no [hash] table, as
        // a table may be defined once.
        if (toml.find("[hash]") == std::string::npos)
            text += "\n[hash]\nopslimit = 1\nmemlimit = 8192\n";
        // For the same reason, settings for PostgreSQL must not bring their own [database] table.
        if (backend == Backend::Postgres)
            text += "[database]\npostgres = \"" + m_db.settings().postgresConninfo +
                    "\"\npostgres_schema = \"" + m_db.settings().postgresSchema + "\"\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        testing::ChildLaunch how;
        // A wrapper goes in front, so it becomes the program that is run and the service its
        // argument.
        how.args = options.wrapper;
        for (std::string a :
             {std::string(TILTARO_WEB_EXE), std::string("--config"), config, std::string("--port"),
              std::string("0"), std::string("--outbox"), m_dir + "/outbox"})
            how.args.push_back(std::move(a));
        if (backend == Backend::Sqlite) {
            how.args.emplace_back("--sqlite");
            how.args.push_back(m_dir + "/web.db");
        }
        // Saved once the database option is in, so admin() opens the same SQLite file.
        m_args = how.args;
        how.logPath = m_dir + "/web.log";
        how.env = {{"TILTARO_WEB_SERVICE_TOKEN", kChildServiceToken}};
        how.env.insert(how.env.end(), options.env.begin(), options.env.end());
        m_env = how.env;
        how.signalOnTestDeath = SIGTERM;
        how.portWaitSteps = 300;
        m_port = m_child.launch(how);
    }
    // The child is stopped here, before the members are destroyed and m_db deletes the folder it
    // works in.
    ~WebChild() { m_child.terminate(5.0); }
    WebChild(const WebChild&) = delete;
    WebChild& operator=(const WebChild&) = delete;

    int port() const { return m_port; }
    // The same binary, settings and environment with "admin" and `command`: its exit status and
    // what it printed.
    std::pair<int, std::string> admin(const std::vector<std::string>& command) const {
        std::string out = m_dir + "/admin.out";
        pid_t pid = fork();
        if (pid == 0) {
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            // Later entries overwrite earlier ones, so a value from the options replaces the
            // default service token.
            for (const auto& [k, v] : m_env) setenv(k.c_str(), v.c_str(), 1);
            std::vector<std::string> args(m_args.begin(), m_args.end());
            args.emplace_back("admin");
            args.insert(args.end(), command.begin(), command.end());
            // These pointers refer into args, which must not change from here on.
            std::vector<char*> argv;
            argv.reserve(args.size() + 1);
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // inherited from the test program.
            _exit(127);
        }
        int status = 0;
        // Waiting first means the output file is complete when it is read.
        waitpid(pid, &status, 0);
        // 128 stands for a command that did not exit normally, such as one ended by a signal.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128,
                testing::ChildService::readText(out)};
    }
    const std::string& dir() const { return m_dir; }
    std::string log() const { return testing::ChildService::readText(m_dir + "/web.log"); }
    testing::ChildService& process() { return m_child; }

    // A game script, the token added last as the game sends it.
    HttpAnswer game(const std::string& from, const std::string& script, FormFields fields) const {
        fields.emplace_back("token", kGameToken);
        return postFrom(from, m_port, "/backend2/" + script, formBody(fields));
    }
    // Passing another token lets a test see how the service answers a wrong one.
    HttpAnswer service(const std::string& from, const std::string& call, const FormFields& fields,
                       const std::string& token = kChildServiceToken) const {
        return postFrom(from, m_port, "/service/v1/" + call, formBody(fields),
                        {{"Authorization", "Bearer " + token}});
    }

private:
    // Declared first and so destroyed last, after the child's own object.
    TestDatabase m_db;
    std::string m_dir;
    std::vector<std::string> m_args;
    std::vector<std::pair<std::string, std::string>> m_env;
    testing::ChildService m_child;
    int m_port = 0;
};

}  // namespace tiltaro::web::test
