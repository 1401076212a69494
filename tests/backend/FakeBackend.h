// The client over the scripted fake HTTP client, with a logged-in profile in the stores.
#pragma once

#include <gtest/gtest.h>

#include "platform/http/FakeHttpClient.h"
#include "tests/backend/BackendApp.h"

namespace tiltaro::testing {

inline constexpr const char* kBaseUrl = "http://127.0.0.1:8081/backend2/";
inline constexpr const char* kToken = "TK-00000000000-0";
inline constexpr const char* kSession = "s3ss10n-of-42";

class FakeBackend {
public:
    FakeBackend() : client(makeClient()) {
        auto& p = *client.prefs;
        p.setString("id", "42");
        p.setString("username", "ann");
        p.setString("league", "7");
        p.setString("league_type", "2");
        p.setString("country", "Turkey");
        p.setString("country_ranking", "30");
        client.credentials->storeSecret("session", kSession);
    }

    BackendApp& operator*() { return client; }
    BackendApp* operator->() { return &client; }

    // The only request sent so far; fails the test when there is not exactly one.
    const FakeHttpClient::Request& onlyRequest() const {
        EXPECT_EQ(fake->requests().size(), 1u);
        return fake->requests().front();
    }

    FakeHttpClient* fake = nullptr;
    BackendApp client;

private:
    std::unique_ptr<IHttpClient> makeClient() {
        auto f = std::make_unique<FakeHttpClient>();
        fake = f.get();
        return f;
    }
};

}  // namespace tiltaro::testing
