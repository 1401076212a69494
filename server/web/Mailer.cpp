/*
 * Builds a plain-text message and hands it on in one of two ways. makeMailer() picks the class
 * from the settings; both classes take their text from message() and report failure by returning
 * false. OutboxMailer writes a file and renames it into place. SmtpMailer feeds the text to
 * libcurl through a read callback and holds the caller until the transfer ends.
 */
#include "Mailer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <curl/curl.h>

#include "Crypto.h"
#include "Log.h"

namespace tiltaro::web {
namespace {

std::string message(const std::string& from, const Mail& m) {
    // The empty line after the headers is what starts the body.
    return "From: " + from + "\r\nTo: <" + m.to + ">\r\nSubject: " + m.subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + m.body +
           "\r\n";
}

// The bare address inside "Name <addr>" or the text itself.
std::string envelopeAddress(const std::string& from) {
    // The angle brackets stay in the result: "Name <addr>" has them at 5 and 10, so substr(5, 6)
    // gives "<addr>".
    auto lt = from.find('<');
    auto gt = from.find('>', lt == std::string::npos ? 0 : lt);
    if (lt != std::string::npos && gt != std::string::npos) return from.substr(lt, gt - lt + 1);
    return "<" + from + ">";
}

class OutboxMailer final : public Mailer {
public:
    explicit OutboxMailer(MailSettings s) : m_settings(std::move(s)) {}

    bool send(const Mail& mail) override {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(m_settings.outboxDir, ec);
        auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        // The microsecond stamp lets the files sort by time; the random digits keep two mails of
        // the same microsecond apart.
        std::string name = std::to_string(stamp) + "-" + randomDigits(6) + ".eml";
        fs::path tmp = fs::path(m_settings.outboxDir) / (name + ".tmp");
        {
            // The inner block closes the stream, so that its buffered text is written out before
            // the rename.
            std::ofstream out(tmp, std::ios::binary);
            out << message(m_settings.from, mail);
            // A folder that could not be created ends up here too: the open fails and leaves the
            // stream bad.
            if (!out) {
                log::error("cannot write a mail file in the outbox folder " + m_settings.outboxDir);
                return false;
            }
        }
        // The file holds a live reset code: owner only. Readers only ever see complete files.
        fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);
        fs::rename(tmp, fs::path(m_settings.outboxDir) / name, ec);
        if (ec) {
            log::error("cannot move a mail file into the outbox folder: " + ec.message());
            return false;
        }
        return true;
    }

private:
    MailSettings m_settings;
};

class SmtpMailer final : public Mailer {
public:
    explicit SmtpMailer(MailSettings s) : m_settings(std::move(s)) {
        // Not left to send(): the global setup is not thread-safe in every libcurl build, so make
        // the mailer before other threads use curl.
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }

    bool send(const Mail& mail) override {
        CURL* curl = curl_easy_init();
        if (!curl) return false;
        struct Payload {
            std::string text;
            std::size_t pos = 0;
        } payload{message(m_settings.from, mail)};
        // libcurl calls this until it returns 0, the end of the message. A text of 10,000 bytes
        // with room for 4,096 at a time goes out as 4,096, 4,096 and 1,808. The plus sign turns
        // the lambda into a plain function pointer, which the variadic curl_easy_setopt needs.
        auto reader = +[](char* buf, std::size_t size, std::size_t n, void* user) -> std::size_t {
            auto* p = static_cast<Payload*>(user);
            std::size_t len = std::min(size * n, p->text.size() - p->pos);
            p->text.copy(buf, len, p->pos);
            p->pos += len;
            return len;
        };
        curl_slist* rcpt = curl_slist_append(nullptr, ("<" + mail.to + ">").c_str());
        curl_easy_setopt(curl, CURLOPT_URL, m_settings.smtpUrl.c_str());
        if (!m_settings.smtpUser.empty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.smtpUser.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.smtpPassword.c_str());
        }
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, envelopeAddress(m_settings.from).c_str());
        // libcurl keeps just the pointer to this list, so it may be freed only after the transfer.
        // String options are copied, so temporaries will do there.
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, reader);
        curl_easy_setopt(curl, CURLOPT_READDATA, &payload);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
        // Keeps timeouts from using signals, which do not go well with several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(curl);
        if (rc != CURLE_OK) {
            log::error(std::string("SMTP delivery failed: ") + curl_easy_strerror(rc));
            return false;
        }
        return true;
    }

private:
    MailSettings m_settings;
};

}  // namespace

// The mailer keeps its own copy of the settings, so the argument need not outlive it.
std::unique_ptr<Mailer> makeMailer(const MailSettings& settings) {
    if (!settings.smtpUrl.empty()) return std::make_unique<SmtpMailer>(settings);
    return std::make_unique<OutboxMailer>(settings);
}

}  // namespace tiltaro::web
