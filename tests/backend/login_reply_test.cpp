// How the login check and the registration read their Player reply: the callback, the session
// credential, and replies that are not a Player at all.
#include <gtest/gtest.h>

#include <functional>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// Sends a login check or a registration, answers it through the fake and checks what reaches the
// callback, the secret store and the preferences. Both operations run through the same table of
// replies, so they have to treat a given reply alike. The order is start, answer, tick: an answer
// is handled in the tick after it, not at the moment it is given. The last two tests cover a menu
// destroyed before its reply and two checks open at once.
enum class Answer { Ok, Http500, NetworkDown };

struct LoginCase {
    const char* name;
    Answer answer;
    // Used with Answer::Ok alone; the two failure answers ignore it.
    std::string body;
    // Expected callback; nullopt: none at all, but a logged error.
    std::optional<LoginAnswer> callback;
    // Equals kSession where the reply must leave the stored session as it was.
    std::string sessionAfter;
};
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

// The three bodies must be defined before kCases, which copies them during the same file's
// initialisation in order of definition.
const std::string kWelcome =
    R"({"id":"42","username":"ann","password":"pw1234","status":"1","rating":"120","session":"new-session"})";
const std::string kNoStatus = R"({"id":"42","username":"ann","session":"new-session"})";
const std::string kNoSession = R"({"id":"42","username":"ann","status":"1"})";

// An accepted reply hands its whole body to the callback unchanged, with status 1, and a missing
// status counts as accepted. Status 0 refuses, whether written as a string or a number, and then
// even a session in the body is not stored. A body that is no JSON object, or has a field of the
// wrong type such as a status of false, gives no callback at all.
const LoginCase kCases[] = {
    {"Http500", Answer::Http500, "", LoginAnswer{0, "HTTP/1.1 500 Internal Server Error"},
     kSession},
    {"NetworkDown", Answer::NetworkDown, "", LoginAnswer{0, "Couldn't connect to server"},
     kSession},
    {"Refused", Answer::Ok, R"({"status":"0","error":"Wrong name or password.","session":"x"})",
     LoginAnswer{0, "Wrong name or password."}, kSession},
    {"RefusedWithoutText", Answer::Ok, R"({"status":"0"})", LoginAnswer{0, ""}, kSession},
    {"RefusedNumericStatus", Answer::Ok, R"({"status":0,"error":"Locked."})",
     LoginAnswer{0, "Locked."}, kSession},
    {"Welcome", Answer::Ok, kWelcome, LoginAnswer{1, kWelcome}, "new-session"},
    {"WithoutStatus", Answer::Ok, kNoStatus, LoginAnswer{1, kNoStatus}, "new-session"},
    {"WithoutSession", Answer::Ok, kNoSession, LoginAnswer{1, kNoSession}, kSession},
    {"Garbage", Answer::Ok, "<html>502 Bad Gateway</html>", std::nullopt, kSession},
    {"TruncatedJson", Answer::Ok, R"({"id":"42","status":"1")", std::nullopt, kSession},
    {"Array", Answer::Ok, R"([{"id":"42","status":"1"}])", std::nullopt, kSession},
    {"WrongFieldType", Answer::Ok, R"({"id":"42","username":["ann"],"status":"1","session":"x"})",
     std::nullopt, kSession},
    {"WrongStatusType", Answer::Ok, R"({"status":false,"session":"x"})", std::nullopt, kSession},
    {"EmptyBody", Answer::Ok, "", std::nullopt, kSession},
};

using Start = std::function<void(BackendApp&)>;

// Wraps the two calls behind one signature, so the test body need not know which of them it runs.
struct Operation {
    const char* name;
    Start start;
};
void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

const Operation kOperations[] = {
    {"Login", [](BackendApp& a) { a.web->CheckLogin("ann", "pw1234", a.loginCallback()); }},
    {"Register",
     [](BackendApp& a) {
         a.web->RegisterCheck("ann", "pw1234", "ann@example.org", "Turkey", a.loginCallback());
     }},
};

class LoginReplyTest : public ::testing::TestWithParam<std::tuple<Operation, LoginCase>> {};

TEST_P(LoginReplyTest, ReportsThroughTheCallbackOrLogsAnUnreadableReply) {
    const auto& [op, c] = GetParam();
    FakeBackend b;
    op.start(*b);
    // Index 0 is the one request that start() has just made.
    switch (c.answer) {
        case Answer::Ok: b.fake->answerOk(0, c.body); break;
        case Answer::Http500: b.fake->answerHttpError(0, 500); break;
        case Answer::NetworkDown: b.fake->answerNetworkError(0); break;
    }
    EXPECT_TRUE(b->logins.empty()) << "handled before the next frame";
    b->tick();
    if (c.callback) {
        // Stops here if the count is wrong, because the next lines read logins[0].
        ASSERT_EQ(b->logins.size(), 1u);
        EXPECT_EQ(b->logins[0].status, c.callback->status);
        EXPECT_EQ(b->logins[0].text, c.callback->text);
    } else {
        // The caller gets no word of an unreadable reply; the single logged error is its one
        // trace.
        EXPECT_TRUE(b->logins.empty());
        EXPECT_EQ(b->errorCount(), 1u);
    }
    EXPECT_EQ(b->credentials->readSecret("session").value_or(""), c.sessionAfter);
    // The profile itself is the login screen's business.
    EXPECT_EQ(b->prefs->getString("username"), "ann");
    // Holds for the Welcome row too, although its body carries a rating of 120.
    EXPECT_FALSE(b->prefs->hasKey("rating"));
}

// Two operations times fourteen replies make 28 tests.
INSTANTIATE_TEST_SUITE_P(Replies, LoginReplyTest,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             // Gives names such as Login_Http500. GoogleTest needs them unique and
                             // made of letters, digits and underscores.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The body would otherwise call back with status 1 and replace the session. Neither happens once
// the menu object is gone, unlike a league report, whose reply still counts after that.
TEST(LoginReplyTest, ReplyToADestroyedMenuIsNotHandled) {
    FakeBackend b;
    b->web->CheckLogin("ann", "pw1234", b->loginCallback());
    b->app.destroy(*b->menuObject);
    b->tick();
    b.fake->answerOk(0, kWelcome);
    b->tick();
    EXPECT_TRUE(b->logins.empty());
    EXPECT_EQ(b->credentials->readSecret("session"), kSession);
}

// A second check does not cancel the first. Request 1 is answered first and refused, then request
// 0 succeeds and still stores its session, so the later completion decides what is kept.
TEST(LoginReplyTest, TwoChecksInFlightAnswerInCompletionOrder) {
    FakeBackend b;
    b->web->CheckLogin("ann", "first", b->loginCallback());
    b->web->CheckLogin("ann", "second", b->loginCallback());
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
