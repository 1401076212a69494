/*
 * Sorts one HTTP result into an outcome, a text for the player and a detail for the log.
 * readWebReply tests in a fixed order: network failure, HTTP error, web page, then whether the
 * body parses as the record the exchange expects. Failures start from the outcome's stock text,
 * which a refusal may replace with the service's own reason.
 */
#include "backend/WebReply.h"

#include <algorithm>
#include <cctype>

namespace tiltaro::backend {

namespace {

bool looksLikeMarkup(const std::string& body) {
    // Leading white space is skipped, so a page that starts with blank lines is still recognised.
    // A blank or empty body is not markup.
    auto first =
        std::find_if_not(body.begin(), body.end(), [](unsigned char c) { return std::isspace(c); });
    return first != body.end() && *first == '<';
}

// The service's reason in a refusal's body, made a sentence; none when the body is not a short
// line of text (an error page of a proxy, say).
std::optional<std::string> serviceReason(const std::string& body) {
    constexpr size_t kLongest = 300;
    // The emptiness test comes first because front() needs at least one character, as do text[0]
    // and back() below. A body starting with a brace is taken for JSON, which is not shown to the
    // player.
    if (body.empty() || body.size() > kLongest || looksLikeMarkup(body) || body.front() == '{')
        return std::nullopt;
    if (std::any_of(body.begin(), body.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return std::nullopt;
    std::string text = body;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // "wrong password" becomes "Wrong password.", while "try again!" only gains its capital, since
    // it already ends in punctuation.
    if (std::isalnum(static_cast<unsigned char>(text.back()))) text += '.';
    return text;
}

WebReply failure(WebOutcome outcome, const HttpResult& r) {
    WebReply reply;
    reply.outcome = outcome;
    reply.httpStatus = r.status;
    reply.body = r.body;
    reply.detail = r.error;
    reply.message = outcomeMessage(outcome);
    return reply;
}

WebReply httpFailure(const HttpResult& r) {
    // Must come before the two cases below: 503 would otherwise count as Broken, and 429 as
    // Refused.
    if (r.status == 503 || r.status == 429) return failure(WebOutcome::Busy, r);
    if (r.status >= 500) return failure(WebOutcome::Broken, r);
    // Whatever is left, such as 403 or 404, is a refusal. The stock text stays unless the body
    // holds a presentable reason.
    WebReply reply = failure(WebOutcome::Refused, r);
    if (auto reason = serviceReason(r.body)) reply.message = *reason;
    return reply;
}

WebReply unreadable(const HttpResult& r, const std::string& why) {
    WebReply reply = failure(WebOutcome::Unreadable, r);
    reply.detail = why;
    return reply;
}

// Fills the record of a record reply; false when the body is not that record.
bool readRecord(WebReply& reply, webapi::ReplyKind kind, std::string* why) {
    using webapi::ReplyKind;
    // Parses reply.body, so the caller has to fill it first. Without a default label, a compiler
    // that warns about unhandled enumerators can point out a newly added kind.
    switch (kind) {
        case ReplyKind::Player: reply.player = parsePlayer(reply.body, why); return !!reply.player;
        case ReplyKind::TopList: reply.list = parseTopList(reply.body, why); return !!reply.list;
        case ReplyKind::SystemStatus:
            reply.systemStatus = parseSystemStatus(reply.body, why);
            return !!reply.systemStatus;
        case ReplyKind::Versions:
            reply.versions = parseVersions(reply.body, why);
            return !!reply.versions;
        case ReplyKind::Text:
        case ReplyKind::Ignored:
        case ReplyKind::RoomProof: return true;  // the room-proof fetch reads its own record
    }
    return true;
}

}  // namespace

std::string outcomeMessage(WebOutcome outcome) {
    switch (outcome) {
        case WebOutcome::Ok: return "";
        case WebOutcome::Refused: return "Tiltaro said no to that.";
        case WebOutcome::Offline: return "No connection to Tiltaro. Check your internet.";
        case WebOutcome::Busy: return "Tiltaro is busy. Please try again in a moment.";
        case WebOutcome::Broken: return "Tiltaro has a problem. Please try again later.";
        case WebOutcome::Unreadable:
            return "No answer from Tiltaro. Does this Wi-Fi need a sign-in?";
        case WebOutcome::NoAnswer: return "Tiltaro is not answering. Please try again.";
    }
    return "";
}

const char* outcomeName(WebOutcome outcome) {
    switch (outcome) {
        case WebOutcome::Ok: return "ok";
        case WebOutcome::Refused: return "refused";
        case WebOutcome::Offline: return "offline";
        case WebOutcome::Busy: return "busy";
        case WebOutcome::Broken: return "service failure";
        case WebOutcome::Unreadable: return "unreadable reply";
        case WebOutcome::NoAnswer: return "no answer";
    }
    return "";
}

WebReply noAnswerReply() {
    HttpResult r;
    // There is no HTTP result to describe, so one is made up for failure() to copy from; the
    // outcome is still NoAnswer, not Offline.
    r.outcome = HttpResult::Outcome::NetworkError;
    r.error = "no answer in time";
    return failure(WebOutcome::NoAnswer, r);
}

WebReply readWebReply(const HttpResult& r, webapi::ReplyKind kind) {
    if (r.outcome == HttpResult::Outcome::NetworkError) return failure(WebOutcome::Offline, r);
    if (r.outcome == HttpResult::Outcome::HttpError) return httpFailure(r);
    // No reply of the service is a page; a portal or a proxy in between answers with one.
    if (looksLikeMarkup(r.body)) return unreadable(r, "reply is a web page, not the service's");
    WebReply reply;
    reply.httpStatus = r.status;
    reply.body = r.body;
    std::string why;
    if (!readRecord(reply, kind, &why)) return unreadable(r, why);
    // This refusal arrives as a successful HTTP reply with a valid record. The player stays
    // filled, and the message is the record's error text as it stands, even if empty.
    if (reply.player && reply.player->status == webapi::kRefusedStatus) {
        reply.outcome = WebOutcome::Refused;
        reply.message = reply.player->error;
    }
    return reply;
}

}  // namespace tiltaro::backend
