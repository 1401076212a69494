// Outgoing mail: SMTP through libcurl when a server is set, else one file per
// message in the outbox folder (the local default).
#pragma once

#include <memory>
#include <string>

#include "Settings.h"

namespace tiltaro::web {

struct Mail {
    std::string to, subject, body;
};

class Mailer {
public:
    virtual ~Mailer() = default;
    // False when the message could not be handed on; the reason is logged.
    virtual bool send(const Mail& mail) = 0;
};

std::unique_ptr<Mailer> makeMailer(const MailSettings& settings);

}  // namespace tiltaro::web
