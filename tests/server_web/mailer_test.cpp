// Reset mails: a complete file in the outbox, or SMTP delivery through libcurl
// (here to a minimal SMTP listener on loopback).
#include "Mailer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

// Accepts one connection, answers the SMTP dialogue and keeps what it was sent.
class FakeSmtpServer {
public:
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. listen
    // runs before the thread starts, so a client that connects right after construction waits in
    // the backlog even if accept has not been reached yet.
    FakeSmtpServer() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        listen(m_listen, 1);
        m_thread = std::thread([this] { serve(); });
    }
    // If no client ever connected, serve is still blocked in accept. Shutting the listening socket
    // down wakes it on Linux, and without that the join below would hang.
    ~FakeSmtpServer() {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        if (m_thread.joinable()) m_thread.join();
    }
    int port() const { return m_port; }
    // Joining first means m_received is read only after serve has stopped writing it, so the
    // string needs no lock. The call blocks until the client sends QUIT or disconnects, so call it
    // after the mail has been sent.
    std::string transcript() {
        if (m_thread.joinable()) m_thread.join();
        return m_received;
    }

private:
    void serve() {
        int c = accept(m_listen, nullptr, nullptr);
        if (c < 0) return;
        auto say = [&](const std::string& s) { (void)!write(c, s.data(), s.size()); };
        say("220 fake ESMTP\r\n");
        std::string buffer;
        bool inData = false;
        char chunk[4096];
        for (;;) {
            ssize_t n = read(c, chunk, sizeof chunk);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
            std::size_t eol;
            // TCP may split a line over two reads or deliver several lines in one. Only lines with
            // their CRLF are taken out, and an unfinished rest stays in buffer for the next read.
            while ((eol = buffer.find("\r\n")) != std::string::npos) {
                std::string line = buffer.substr(0, eol);
                buffer.erase(0, eol + 2);
                m_received += line + "\n";
                // Between DATA and the line with a single dot the client expects no replies. This
                // test comes first so that a mail line reading "QUIT" is kept as text and not
                // obeyed as a command.
                if (inData) {
                    if (line == ".") {
                        inData = false;
                        say("250 queued\r\n");
                    }
                } else if (line.rfind("EHLO", 0) == 0 || line.rfind("HELO", 0) == 0) {
                    say("250 fake\r\n");
                } else if (line == "DATA") {
                    inData = true;
                    say("354 go on\r\n");
                } else if (line == "QUIT") {
                    say("221 bye\r\n");
                    close(c);
                    return;
                } else {
                    // MAIL FROM and RCPT TO end up here and are accepted whatever they name; the
                    // test checks them afterwards in the transcript.
                    say("250 ok\r\n");
                }
            }
        }
        close(c);
    }

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::string m_received;
};

const Mail kMail{"alice@example.org", "Your code", "Your code is 123456.\n"};

// The same mail is sent twice on purpose: the two files must not overwrite each other, so a file
// name made from the recipient or text alone would fail here.
TEST(MailerTest, OutboxGetsOneCompleteFilePerMail) {
    test::TestDatabase db(test::Backend::Sqlite);
    auto mailer = makeMailer(db.settings().mail);
    ASSERT_TRUE(mailer->send(kMail));
    ASSERT_TRUE(mailer->send(kMail));
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(db.settings().mail.outboxDir))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) {
        EXPECT_EQ(f.extension(), ".eml");
        std::stringstream text;
        text << std::ifstream(f).rdbuf();
        EXPECT_NE(text.str().find("To: <alice@example.org>\r\n"), std::string::npos);
        EXPECT_NE(text.str().find("Subject: Your code\r\n"), std::string::npos);
        EXPECT_NE(text.str().find("Your code is 123456."), std::string::npos);
    }
}

TEST(MailerTest, SmtpDeliversThroughLibcurl) {
    FakeSmtpServer smtp;
    MailSettings s;
    s.smtpUrl = "smtp://127.0.0.1:" + std::to_string(smtp.port());
    // The sender has a display name, but the envelope command may carry only the address in angle
    // brackets, which the MAIL FROM check below looks for.
    s.from = "Tiltaro <no-reply@example.org>";
    ASSERT_TRUE(makeMailer(s)->send(kMail));
    std::string t = smtp.transcript();
    EXPECT_NE(t.find("MAIL FROM:<no-reply@example.org>"), std::string::npos) << t;
    EXPECT_NE(t.find("RCPT TO:<alice@example.org>"), std::string::npos) << t;
    EXPECT_NE(t.find("Your code is 123456."), std::string::npos) << t;
}

TEST(MailerTest, UnreachableSmtpServerIsAReportedFailure) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    // The kernel had just handed out this port as free, so a connection to it is refused quickly
    // and the test need not wait for a timeout.
    close(probe);  // nothing listens there now
    MailSettings s;
    s.smtpUrl = "smtp://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    EXPECT_FALSE(makeMailer(s)->send(kMail));
}

}  // namespace
}  // namespace tiltaro::web
