// How the login check and the registration read their Player reply: the outcome, the session
// credential, and replies that are not a Player at all.
#include <gtest/gtest.h>

#include <functional>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

enum class Answer { Ok, Http500, NetworkDown };

// What one reply must lead to: `callback` is the answer the caller receives, and `sessionAfter` is
// the session secret stored afterwards. `body` is used only with Answer::Ok.
struct LoginCase {
    const char* name;
    Answer answer;
    std::string body;
    LoginAnswer callback;
    std::string sessionAfter;
};
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

// These strings have to stay above `kCases`. Objects at namespace scope in one file are
// initialized in order of definition, and `kCases` copies them while it is being built.
const std::string kWelcome =
    R"({"id":"42","username":"ann","password":"pw1234","status":"1","rating":"120","session":"new-session"})";
const std::string kNoStatus = R"({"id":"42","username":"ann","session":"new-session"})";
const std::string kNoSession = R"({"id":"42","username":"ann","status":"1"})";

using backend::WebOutcome;
// A refusal passes on the service's own error text, which may be empty.
LoginAnswer refused(std::string text) { return {0, std::move(text), WebOutcome::Refused}; }
// A failed exchange has no text from the service, so the caller gets the general message for that
// outcome.
LoginAnswer failed(WebOutcome outcome) { return {0, backend::outcomeMessage(outcome), outcome}; }
// On success the text is the whole reply body, unchanged, for the caller to read the profile from.
LoginAnswer welcome(std::string body) { return {1, std::move(body), WebOutcome::Ok}; }

// Only a status of zero refuses, as "0" or as the number 0, and a missing status counts as a
// welcome. A status of false, a field of the wrong type or a top-level array makes the whole reply
// unreadable. The session changes only on a welcome that carries one: the "x" in the refused and
// unreadable rows must not be stored.
const LoginCase kCases[] = {
    {"Http500", Answer::Http500, "", failed(WebOutcome::Broken), kSession},
    {"NetworkDown", Answer::NetworkDown, "", failed(WebOutcome::Offline), kSession},
    {"Refused", Answer::Ok, R"({"status":"0","error":"Wrong name or password.","session":"x"})",
     refused("Wrong name or password."), kSession},
    {"RefusedWithoutText", Answer::Ok, R"({"status":"0"})", refused(""), kSession},
    {"RefusedNumericStatus", Answer::Ok, R"({"status":0,"error":"Locked."})", refused("Locked."),
     kSession},
    {"Welcome", Answer::Ok, kWelcome, welcome(kWelcome), "new-session"},
    {"WithoutStatus", Answer::Ok, kNoStatus, welcome(kNoStatus), "new-session"},
    {"WithoutSession", Answer::Ok, kNoSession, welcome(kNoSession), kSession},
    {"Garbage", Answer::Ok, "<html>502 Bad Gateway</html>", failed(WebOutcome::Unreadable),
     kSession},
    {"TruncatedJson", Answer::Ok, R"({"id":"42","status":"1")", failed(WebOutcome::Unreadable),
     kSession},
    {"Array", Answer::Ok, R"([{"id":"42","status":"1"}])", failed(WebOutcome::Unreadable),
     kSession},
    {"WrongFieldType", Answer::Ok, R"({"id":"42","username":["ann"],"status":"1","session":"x"})",
     failed(WebOutcome::Unreadable), kSession},
    {"WrongStatusType", Answer::Ok, R"({"status":false,"session":"x"})",
     failed(WebOutcome::Unreadable), kSession},
    {"EmptyBody", Answer::Ok, "", failed(WebOutcome::Unreadable), kSession},
};

using Start = std::function<void(BackendApp&)>;

// Login and registration behind one signature, so that both are held to the same table of replies.
struct Operation {
    const char* name;
    Start start;
};
void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

const Operation kOperations[] = {
    {"Login", [](BackendApp& a) { a.menu->checkLogin("ann", "pw1234", a.loginCallback()); }},
    {"Register",
     [](BackendApp& a) {
         a.menu->registerAccount("ann", "pw1234", "ann@example.org", "Turkey", a.loginCallback());
     }},
};

// Combine pairs both operations with all 14 replies, which makes 28 tests. Each builds its own
// FakeBackend, so no session carries over.
class LoginReplyTest : public ::testing::TestWithParam<std::tuple<Operation, LoginCase>> {};

TEST_P(LoginReplyTest, ReportsTheOutcomeAndLogsAnUnreadableReply) {
    const auto& [op, c] = GetParam();
    FakeBackend b;
    op.start(*b);
    switch (c.answer) {
        case Answer::Ok: b.fake->answerOk(0, c.body); break;
        case Answer::Http500: b.fake->answerHttpError(0, 500); break;
        case Answer::NetworkDown: b.fake->answerNetworkError(0); break;
    }
    // The reply has arrived but may only be handled in a frame, so the callback must not have run
    // before the tick.
    EXPECT_TRUE(b->logins.empty()) << "handled before the next frame";
    b->tick();
    ASSERT_EQ(b->logins.size(), 1u);
    EXPECT_EQ(b->logins[0].status, c.callback.status);
    EXPECT_EQ(b->logins[0].text, c.callback.text);
    EXPECT_EQ(b->logins[0].outcome, c.callback.outcome);
    // A refusal is a proper answer and logs no error; each other failure logs exactly one. For
    // Refused, status 0 with that outcome gives false, and for Garbage it gives true. The local
    // name hides the `failed()` helper from here on.
    const bool failed = !c.callback.status && c.callback.outcome != WebOutcome::Refused;
    EXPECT_EQ(b->errorCount(), failed ? 1u : 0u);
    EXPECT_EQ(b->credentials->readSecret("session").value_or(""), c.sessionAfter);
    // The profile itself is the login screen's business.
    EXPECT_EQ(b->prefs->getString("username"), "ann");
    // The "Welcome" reply carries a rating of 120, yet it must not reach the preferences from
    // here.
    EXPECT_FALSE(b->prefs->hasKey("rating"));
}

INSTANTIATE_TEST_SUITE_P(Replies, LoginReplyTest,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             // Joins both names, as in "Login_Http500". gtest needs names that are
                             // unique within the suite and made of letters, digits and
                             // underscores.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Unlike match and rating reports, a login reply belongs to the menu that asked. Once that menu is
// gone, neither the callback runs nor is the "new-session" of the reply stored, although the reply
// itself is a valid welcome.
TEST(LoginReplyTest, ReplyToADestroyedMenuIsNotHandled) {
    FakeBackend b;
    b->menu->checkLogin("ann", "pw1234", b->loginCallback());
    b->app.destroy(*b->menuObject);
    b->tick();
    b.fake->answerOk(0, kWelcome);
    b->tick();
    EXPECT_TRUE(b->logins.empty());
    EXPECT_EQ(b->credentials->readSecret("session"), kSession);
}

// The index given to the fake client is the order of sending, so request 1 is answered before
// request 0. The refusal of the second check neither cancels the first nor keeps its session from
// being stored.
TEST(LoginReplyTest, TwoChecksInFlightAnswerInCompletionOrder) {
    FakeBackend b;
    b->menu->checkLogin("ann", "first", b->loginCallback());
    b->menu->checkLogin("ann", "second", b->loginCallback());
    ASSERT_EQ(b.fake->requests().size(), 2u);
    b.fake->answerOk(1, R"({"status":"0","error":"second failed"})");
    b->tick();
    b.fake->answerOk(0, R"({"status":"1","session":"from-first"})");
    b->tick();
    ASSERT_EQ(b->logins.size(), 2u);
    EXPECT_EQ(b->logins[0].text, "second failed");
    EXPECT_EQ(b->logins[1].status, 1);
    EXPECT_EQ(b->credentials->readSecret("session"), "from-first");
}

}  // namespace
}  // namespace tiltaro::testing
