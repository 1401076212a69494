#include <gtest/gtest.h>

#include "platform/http/FakeHttpClient.h"

namespace tiltaro {
namespace {

TEST(FakeHttpClient, RecordsFieldsInOrderAndDeliversAnswersAtTheNextPoll) {
    FakeHttpClient http;
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> seen;
    http.postForm(
        "https://h/backend2/getuser.php", {{"username", "ada"}, {"password", "pw"}, {"token", "t"}},
        [&](const HttpResult& r) { seen.push_back(r.ok() ? r.body : r.error); }, owner);
    http.postForm(
        "https://h/backend2/getsystemvars.php", {{"token", "t"}},
        [&](const HttpResult& r) { seen.push_back(r.ok() ? r.body : r.error); }, owner);

    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.requests()[0].fieldNames(),
              (std::vector<std::string>{"username", "password", "token"}));
    EXPECT_EQ(http.requests()[0].field("password"), "pw");
    EXPECT_EQ(http.findPending("getsystemvars.php"), 1u);

    // Answered in reverse on purpose: the callbacks still run in the order of the requests, so
    // "{}" arrives before the error.
    http.answerHttpError(1, 500);
    http.answerOk(0, "{}");
    EXPECT_TRUE(seen.empty()) << "answers wait for the frame loop";
    EXPECT_EQ(http.inFlight(), 2u);
    http.poll();
    EXPECT_EQ(seen, (std::vector<std::string>{"{}", "HTTP/1.1 500 Internal Server Error"}));
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_FALSE(http.findPending(".php"));
    http.poll();
    EXPECT_EQ(seen.size(), 2u) << "each answer is delivered once";
}

TEST(FakeHttpClient, DropsTheCallbackOfADestroyedOwner) {
    FakeHttpClient http;
    auto owner = std::make_shared<int>(0);
    bool called = false;
    http.postForm(
        "https://h/x", {}, [&](const HttpResult&) { called = true; }, owner);
    owner.reset();
    http.answerNetworkError(0);
    // The expired owner silences the callback, but the request still has to be finished, or
    // inFlight would never return to zero.
    http.poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(http.inFlight(), 0u);
}

}  // namespace
}  // namespace tiltaro
