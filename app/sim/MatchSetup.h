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
    // Services a scene needs beyond the headless set (the online match's network), installed
    // before the first scene loads.
    std::function<void(AppContext&)> services;
};

// Installs headless services, registers the scenes, logs the account in and loads `scene`.
FakeHttpClient& startHeadless(AppContext& app, const MatchSetup& setup, int scene);

// Answers every request still waiting with an empty success, as a quiet backend would.
void answerPendingRequests(FakeHttpClient& http);

}  // namespace tiltaro::app
