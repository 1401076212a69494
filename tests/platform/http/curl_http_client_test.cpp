/*
 * Runs the curl client against a real server on the loopback interface and checks the results, the
 * form encoding and the lifetime of callbacks. postForm only queues a request; repeated poll calls
 * move it along and deliver its callback on the polling thread. Most tests go through the
 * fixture's post helper, which does both and returns the result. The owner and concurrency tests
 * call the client directly, because they have to act between posting and polling.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/http/CurlHttpClient.h"
#include "platform/http/FormBody.h"
#include "tests/platform/http/LoopbackServer.h"

namespace tiltaro {
namespace {

using Outcome = HttpResult::Outcome;
using testing::LoopbackServer;

// Drives the client like the frame loop does until nothing is in flight (bounded so a fault
// shows up as a failure rather than a hang).
void pollUntilIdle(IHttpClient& client) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client.inFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ASSERT macros need a function that returns void. A failure here leaves only this helper, and
    // the calling test goes on.
    ASSERT_EQ(client.inFlight(), 0u) << "requests did not finish";
}

class CurlHttpClientTest : public ::testing::Test {
protected:
    std::optional<HttpResult> post(const std::string& url,
                                   const FormFields& fields = {{"token", "t"}}) {
        std::optional<HttpResult> got;
        // The last argument is the owner whose end drops the callback. Passing none means the
        // callback always counts, unlike an owner that has expired. The result is captured by
        // reference, so polling has to finish before this function returns.
        client.postForm(url, fields, [&](const HttpResult& r) { got = r; }, {});
        EXPECT_FALSE(got) << "callbacks never run inside postForm";
        pollUntilIdle(client);
        return got;
    }

    LoopbackServer server;
    CurlHttpClient client;
};

struct ReplyCase {
    const char* path;
    Outcome outcome;
    long status;
    // Null means the body isn't checked, as for the 404, whose reply comes from the server library
    // and not from a handler of the test.
    const char* body;
    const char* error;
};

TEST_F(CurlHttpClientTest, ClassifiesServerReplies) {
    const ReplyCase cases[] = {
        {"/ok", Outcome::Ok, 200, "hello", ""},
        {"/fail", Outcome::HttpError, 500, "database down", "HTTP/1.1 500 Internal Server Error"},
        {"/nowhere", Outcome::HttpError, 404, nullptr, "HTTP/1.1 404 Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = post(server.url(c.path));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->outcome, c.outcome);
        EXPECT_EQ(r->status, c.status);
        if (c.body) {
            EXPECT_EQ(r->body, c.body);
        }
        EXPECT_EQ(r->error, c.error);
    }
}

TEST_F(CurlHttpClientTest, SendsFieldsInOrderAndEscaped) {
    // The values cover each way the encoding could go wrong: ü becomes the two UTF-8 bytes C3 BC,
    // a space becomes %20, and a literal plus becomes %2B, since form decoding would read a bare
    // plus as a space. An empty value keeps its name and equals sign.
    const FormFields fields = {{"username", "Jürgen Öz"},
                               {"password", "a&b=c+d e%"},
                               {"empty", ""},
                               {"token", "AB-12345678901-2"}};
    auto r = post(server.url("/echo"), fields);
    ASSERT_TRUE(r && r->ok());

    const std::string expected =
        "username=J%C3%BCrgen%20%C3%96z&password=a%26b%3Dc%2Bd%20e%25&empty=&token=AB-12345678901-"
        "2";
    EXPECT_EQ(r->body, expected);
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
    for (const auto& [name, value] : fields) {
        auto it = got[0].params.find(name);
        ASSERT_NE(it, got[0].params.end()) << name;
        EXPECT_EQ(it->second, value) << "the server decodes exactly what was sent";
    }
}

TEST_F(CurlHttpClientTest, NetworkFailuresCarryTheClientsErrorText) {
    // Nothing listens on this port, so both schemes fail while connecting, before any TLS
    // handshake or HTTP reply.
    const int closed = testing::closedLoopbackPort();
    const std::string cases[] = {
        "http://127.0.0.1:" + std::to_string(closed) + "/getuser.php",
        "https://127.0.0.1:" + std::to_string(closed) + "/getuser.php",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        auto r = post(url);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->outcome, Outcome::NetworkError);
        // Leaves out the first letter so that both "Connect" and "connect" match.
        EXPECT_NE(r->error.find("onnect"), std::string::npos) << r->error;
    }
}

// A refusal arrives like any network failure, through the callback during poll, so callers need no
// second error path. The ftp case shows that a loopback host doesn't excuse another scheme.
TEST_F(CurlHttpClientTest, PlainHttpOffThisMachineIsRefusedWithoutSending) {
    for (const char* url :
         {"http://example.com/backend2/getuser.php", "http://10.1.2.3/x", "ftp://127.0.0.1/x"}) {
        SCOPED_TRACE(url);
        auto r = post(url);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->outcome, Outcome::NetworkError);
        EXPECT_NE(r->error.find("https://"), std::string::npos) << r->error;
    }
}

TEST_F(CurlHttpClientTest, RequestOfADestroyedOwnerStillGoesOutButItsCallbackIsDropped) {
    auto owner = std::make_shared<int>(0);
    bool called = false;
    client.postForm(
        server.url("/echo"), {{"id", "7"}}, [&](const HttpResult&) { called = true; }, owner);
    // The owner goes before the first poll, so the client has to check it when it delivers the
    // reply and not only when it takes the request.
    owner.reset();
    pollUntilIdle(client);
    EXPECT_FALSE(called);
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "id=7");
}

TEST_F(CurlHttpClientTest, ConcurrentExchangesEachGetTheirOwnReply) {
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> bodies;
    for (const char* v : {"1", "2", "3"})
        client.postForm(
            server.url("/echo"), {{"n", v}}, [&](const HttpResult& r) { bodies.push_back(r.body); },
            owner);
    // A callback may start the next exchange.
    client.postForm(
        server.url("/ok"), {},
        [&](const HttpResult&) {
            // Runs inside poll, so the client must accept a new request while it is delivering a
            // result. The new request counts as in flight before poll returns, which keeps
            // pollUntilIdle going.
            client.postForm(
                server.url("/echo"), {{"n", "chained"}},
                [&](const HttpResult& r) { bodies.push_back(r.body); }, owner);
        },
        owner);
    EXPECT_EQ(client.inFlight(), 4u);
    pollUntilIdle(client);
    // Replies may finish in any order, so the test compares the sorted list.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"n=1", "n=2", "n=3", "n=chained"}));
}

TEST(FormBody, EncodesEveryReservedByte) {
    EXPECT_EQ(encodeFormBody({}), "");
    // The marks ~ - . _ stay as they are while / ? # and the space are escaped; a field with an
    // empty name still gives "=1".
    EXPECT_EQ(encodeFormBody({{"a b", "x/y?z#~-._"}, {"", "1"}}), "a%20b=x%2Fy%3Fz%23~-._&=1");
}

}  // namespace
}  // namespace tiltaro
