/*
 * Asks the backend for a room proof for one player and hands the result to a callback. The reply
 * body is parsed here, and the callback gets either a complete proof with its expiry or nothing.
 */
#include "backend/RoomProof.h"

#include <nlohmann/json.hpp>

#include "backend/BackendClient.h"
#include "platform/engine/AppContext.h"
#include "protocol/web/Exchanges.h"

namespace tiltaro::backend {

using nlohmann::json;

std::optional<RoomProof> parseRoomProof(std::string_view text, std::string* why) {
    const json j = json::parse(text.begin(), text.end(), nullptr, false);
    auto fail = [&](const char* reason) -> std::optional<RoomProof> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (j.is_discarded() || !j.is_object()) return fail("reply is not a JSON object");
    const auto proof = j.find(webapi::kRoomProofKey);
    const auto expires = j.find(webapi::kRoomProofExpiresKey);
    // An empty proof counts as none. The end test comes first because the iterator may not be read
    // otherwise.
    if (proof == j.end() || !proof->is_string() || proof->get_ref<const std::string&>().empty())
        return fail("reply has no proof");
    // The expiry must be a JSON integer; the same digits sent as a string are refused.
    if (expires == j.end() || !expires->is_number_integer()) return fail("reply has no expiry");
    return RoomProof{proof->get<std::string>(), expires->get<std::int64_t>()};
}

void fetchRoomProof(AppContext& app, const std::string& playerId, std::weak_ptr<void> owner,
                    std::function<void(std::optional<RoomProof>)> done) {
    BackendClient::of(app).send(
        webapi::kRoomProof, {playerId}, owner,
        [&app, done = std::move(done)](const WebReply& reply) {
            // The caller gets nothing both for a failed exchange and for a reply that cannot be
            // read; only the second is logged here, with the reason.
            if (!reply.ok()) return done(std::nullopt);
            std::string why;
            auto proof = parseRoomProof(reply.body, &why);
            if (!proof) app.log().error("roomproof.php: " + why + "; the match will not count.");
            done(std::move(proof));
        },
        BackendClient::kScreenWait);
}

}  // namespace tiltaro::backend
