// Starts a bot match headless the way a player reaches it: the menu scene first (it brings the
// objects that live across scenes), then a random match. Shared by the runner, tests and benches.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tiltaro {
class AppContext;
class FakeHttpClient;
}  // namespace tiltaro

namespace tiltaro::app {

struct Account {
    std::string username = "ada";
    int rating = 0;
    int league = 0;
    std::string id = "1";
};

struct MatchSetup {
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    std::string resourceDir;
    std::optional<Account> account;  // a guest when empty
    // Runs after the headless services are installed and before the first scene (another HTTP
    // client, a settings value).
    std::function<void(AppContext&)> before;
};

// Installs headless services, registers the scenes, logs the account in and loads `scene`.
// Returns the fake HTTP client, which is gone when `before` replaced it.
FakeHttpClient& startHeadless(AppContext& app, const MatchSetup& setup, int scene);

// Answers every request still waiting as a quiet backend would: the shipped system switches to
// the status request, an empty success to everything else.
void answerPendingRequests(FakeHttpClient& http);

}  // namespace tiltaro::app
