// The signed-in player's proof of its account for the room service, asked of tiltaro-web right
// before the game goes to a room: a short-lived text tiltaro-web signed, which the room service
// checks without asking anyone, so that it can vouch for the match. The web session itself never
// goes to the room service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tiltaro {
class AppContext;
}

namespace tiltaro::backend {

struct RoomProof {
    std::string text;
    std::int64_t expiresAt = 0;  // unix seconds
};

// roomproof.php's reply: {"proof":"...","expires_at":N}.
std::optional<RoomProof> parseRoomProof(std::string_view json, std::string* why = nullptr);

// Asks for `playerId`'s proof; `done` gets it, or nothing when none could be had (logged), and
// runs only while `owner` lives.
void fetchRoomProof(AppContext& app, const std::string& playerId, std::weak_ptr<void> owner,
                    std::function<void(std::optional<RoomProof>)> done);

}  // namespace tiltaro::backend
