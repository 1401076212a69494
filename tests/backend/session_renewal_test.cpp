// A session the service no longer takes (idle too long, pushed out by newer ones, or ended by a
// password change elsewhere) is renewed with the stored login and the exchange sent once more.
#include <gtest/gtest.h>

#include "core/ProfileStore.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

constexpr const char* kExpired = "this request needs the session of the player it names";

class SessionRenewalTest : public ::testing::Test {
protected:
    // Puts a password and a session in the store before each test, so a refused exchange has a
    // login to renew with. WhatEndsARenewal builds its own backends and writes only the password
    // there.
    SessionRenewalTest() {
        core::profile::writeKey(*b->prefs, *b->credentials, "password", "pw1234");
        b->credentials->storeSecret("session", kSession);
    }

    // Index of the request to the script sent last.
    size_t last(const std::string& script) const {
        for (size_t i = b.fake->requests().size(); i-- > 0;)
            if (b.fake->requests()[i].url.ends_with(script)) return i;
        ADD_FAILURE() << "no request to " << script;
        return 0;
    }
    // Refuses the request with that index, counted in sending order, and ticks once so the client
    // handles the answer. With a login stored, the renewal request is already out when this
    // returns, which is why tests read the next index at once.
    void expire(size_t request) {
        b.fake->answerHttpError(request, 403, {}, kExpired);
        b->tick();
    }

    FakeBackend b;
};

TEST_F(SessionRenewalTest, AnExpiredSessionIsRenewedAndTheExchangeSentAgain) {
    b->menu->fetchLeagueList("42", "7");
    expire(0);
    // The stored login asks for a new session.
    ASSERT_EQ(b.fake->requests().size(), 2u);
    const auto& login = b.fake->requests()[1];
    EXPECT_TRUE(login.url.ends_with("getuser.php"));
    EXPECT_EQ(login.field("username"), "ann");
    EXPECT_EQ(login.field("password"), "pw1234");
    b.fake->answerOk(1, R"({"id":"42","username":"ann","status":"1","session":"fresh"})");
    b->tick();
    // Request 0 is the refused list, 1 the login and 2 the repeat.
    ASSERT_EQ(b.fake->requests().size(), 3u);
    EXPECT_TRUE(b.fake->requests()[2].url.ends_with("getleague.php"));
    // The repeat has to carry the session from the login's answer; sending the first form again
    // unchanged would bring the old one.
    EXPECT_EQ(b.fake->requests()[2].field("session"), "fresh");
    b.fake->answerOk(2, R"({"players":[{"username":"ann"}]})");
    b->tick();
    EXPECT_EQ(BackendApp::names(b->leagueRows), (std::vector<std::string>{"ann"}));
    EXPECT_EQ(b->credentials->readSecret("session"), "fresh");
    EXPECT_TRUE(core::profile::hasStoredLogin(*b->prefs, *b->credentials));
}

// A match report made in a match scene counts too, and several expired exchanges share one renewal.
TEST_F(SessionRenewalTest, ReportsWaitingTogetherShareOneRenewal) {
    b->prefs->setString("rating", "100");
    b->client().storeMatch("42", "0", "42", "3", "1");
    b->client().increaseRating("42", 10);
    expire(0);
    expire(1);
    // Requests 0 and 1 are the two reports, and both refusals lead to the single login at 2; one
    // login each would make four requests. Its answer releases both reports, as 3 and 4.
    ASSERT_EQ(b.fake->requests().size(), 3u);
    b.fake->answerOk(2, R"({"id":"42","status":"1","session":"fresh"})");
    b->tick();
    ASSERT_EQ(b.fake->requests().size(), 5u);
    b.fake->answerOk(3, "");
    b.fake->answerOk(4, "");
    b->tick();
    EXPECT_EQ(b->logCount("Match Stored."), 1u);
    // 100 plus 10 applied once; counting the refused try as well would give 120.
    EXPECT_EQ(b->prefs->getString("rating"), "110");
}

TEST_F(SessionRenewalTest, WhatEndsARenewal) {
    struct Case {
        const char* name;
        std::function<void(FakeHttpClient&, size_t)> answerLogin;
        bool keepsLogin;
        // What the callback of the original exchange gets: the outcome of the failed login, so
        // Offline in that case although the exchange itself was answered with a 403.
        backend::WebOutcome delivered;
    } cases[] = {
        // The password was changed elsewhere: the stored login is wrong now.
        {"WrongLogin",
         [](FakeHttpClient& f, size_t i) {
             f.answerOk(i, R"({"status":"0","error":"Wrong username or password."})");
         },
         false, backend::WebOutcome::Refused},
        {"Offline", [](FakeHttpClient& f, size_t i) { f.answerNetworkError(i); }, true,
         backend::WebOutcome::Offline},
        // Still refused with a new session: no second round.
        {"RefusedAgain", [](FakeHttpClient& f, size_t i) { f.answerHttpError(i, 403); }, true,
         backend::WebOutcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh backend for each case, so request indexes start at 0 again and a login dropped
        // by one case cannot affect the next.
        FakeBackend f;
        core::profile::writeKey(*f->prefs, *f->credentials, "password", "pw1234");
        std::optional<backend::WebOutcome> outcome;
        f->client().send(webapi::kGetSkin, {"42"}, {},
                         [&](const backend::WebReply& r) { outcome = r.outcome; });
        f.fake->answerHttpError(0, 403, {}, kExpired);
        f->tick();
        ASSERT_EQ(f.fake->requests().size(), 2u);
        c.answerLogin(*f.fake, 1);
        f->tick();
        EXPECT_EQ(f.fake->requests().size(), 2u) << "sent once more";
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, c.delivered);
        EXPECT_EQ(core::profile::hasStoredLogin(*f->prefs, *f->credentials), c.keepsLogin);
    }
}

TEST_F(SessionRenewalTest, ARefusalAfterTheRenewalIsDeliveredAsItIs) {
    std::optional<backend::WebOutcome> outcome;
    b->client().send(webapi::kGetSkin, {"42"}, {},
                     [&](const backend::WebReply& r) { outcome = r.outcome; });
    expire(0);
    b.fake->answerOk(1, R"({"id":"42","status":"1","session":"fresh"})");
    b->tick();
    // Request 2 is the repeat, refused with the same text that began the renewal. The count
    // staying at 3 shows that one exchange gets at most one renewal.
    expire(2);
    EXPECT_EQ(b.fake->requests().size(), 3u);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, backend::WebOutcome::Refused);
}

TEST_F(SessionRenewalTest, WithoutAStoredLoginThereIsNothingToRenewWith) {
    // Takes away the login the constructor stored; the refusal then reaches the callback in the
    // same tick with no second request.
    core::profile::logout(*b->prefs, *b->credentials);
    std::optional<backend::WebOutcome> outcome;
    b->client().send(webapi::kGetSkin, {"42"}, {},
                     [&](const backend::WebReply& r) { outcome = r.outcome; });
    expire(0);
    EXPECT_EQ(b.fake->requests().size(), 1u);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, backend::WebOutcome::Refused);
}

}  // namespace
}  // namespace tiltaro::testing
