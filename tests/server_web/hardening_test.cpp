// Smaller openings, against a real tiltaro-web process: the room service's token, the client
// address a proxy forwards, and the length of every field.
#include <gtest/gtest.h>

#include "ChildPlayers.h"
#include "SqlConnection.h"

namespace tiltaro::web::test {
namespace {

// Starts real service processes with special settings and sends them requests that should be
// turned away: wrong service tokens, forged client addresses and overlong fields. Each test also
// sends a proper request, to show that the refusal hits the right caller and leaves others served.
// Logs and the SQLite file are read where the answer alone does not prove the point.
TEST(ServiceToken, AShortOneStopsTheServiceAndWrongOnesAreThrottled) {
    WebChild shortToken(
        ChildOptions{{}, Backend::Sqlite, {{"TILTARO_WEB_SERVICE_TOKEN", "x"}}, {}});
    EXPECT_EQ(shortToken.port(), 0);
    EXPECT_NE(shortToken.log().find("at least 32 characters"), std::string::npos)
        << shortToken.log();

    // A second process with the default test settings, whose service token is long enough for it
    // to start.
    WebChild web;
    ASSERT_GT(web.port(), 0) << web.log();
    ChildPlayer a = signUp(web, "Alice"), b = signUp(web, "Bob");
    auto check = [&](const std::string& from, const std::string& token) {
        return web
            .service(from, "ticket",
                     {{"match", "m1"},
                      {"player1", a.id},
                      {"player2", b.id},
                      {"winner", a.id},
                      {"player1_score", "1"},
                      {"player2_score", "0"},
                      {"kind", "random"}},
                     token)
            .status;
    };
    // Dividing by 100 accepts any 4xx status, because the answer may change from a refused token
    // to "too many tries" within the twenty guesses.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(check("127.0.14.1", "guess" + std::to_string(i)) / 100, 4);
    EXPECT_EQ(check("127.0.14.1", kChildServiceToken), 429) << "the guessing address waits";
    EXPECT_EQ(check("127.0.14.2", kChildServiceToken), 200) << "the room service does not";
    std::string log = web.log();
    std::size_t lines = 0;
    // Moving one character past each hit lets the search find the next one; it ends when find
    // returns npos.
    for (std::size_t at = 0; (at = log.find("service token", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_LT(lines, 10u) << "a guessing address does not flood the log";
}

TEST(ForwardedAddress, IsBelievedOnlyFromTheProxyTheSettingsName) {
    WebChild web(
        "[server]\ntrusted_proxies = [\"127.0.0.2\"]\n[limits]\nlogin_failures_before_lock = 3\n");
    ASSERT_GT(web.port(), 0) << web.log();
    signUp(web, "Alice");
    auto login = [&](const std::string& from, const std::string& claimed, const char* password) {
        return postFrom(
            from, web.port(), "/backend2/getuser.php",
            formBody({{"username", "Alice"}, {"password", password}, {"token", kGameToken}}),
            {{"X-Real-IP", claimed}});
    };
    // A local program claims a new address for each guess: counted as itself all the same.
    for (int i = 1; i <= 3; ++i) login("127.0.0.1", "198.51.100." + std::to_string(i), "wrong");
    EXPECT_EQ(login("127.0.0.1", "198.51.100.9", "secret1").status, 429);
    // The proxy's forwarded address counts, its own does not.
    for (int i = 1; i <= 3; ++i) login("127.0.0.2", "203.0.113.7", "wrong");
    EXPECT_EQ(login("127.0.0.2", "203.0.113.7", "secret1").status, 429);
    // Another forwarded address gets in through the same proxy, so the failures were not charged
    // to the proxy itself.
    EXPECT_EQ(text(jsonOf(login("127.0.0.2", "203.0.113.8", "secret1")), "status"), "1");
    EXPECT_NE(web.log().find("trusted_proxies"), std::string::npos)
        << "a proxy on a loopback address is warned about";
}

TEST(FieldLengths, EveryFieldHasACapAndAnOverlongOneStoresNothing) {
    WebChild web;
    ASSERT_GT(web.port(), 0) << web.log();
    ChildPlayer a = signUp(web, "Alice");
    // Too long for a field, but the whole request must still be small enough to be refused with
    // 400 for the field and not for its size.
    const std::string huge(16000, 'n');
    struct Case {
        const char* script;
        FormFields fields;
    } cases[] = {
        {"getuser.php", {{"username", huge}, {"password", "x"}}},
        {"getuser.php", {{"username", "Alice"}, {"password", std::string(2000, 'p')}}},
        {"getuser.php", {{"username", "Alice"}, {"password", "x"}, {"device", huge}}},
        {"register.php",
         {{"username", "Bob"},
          {"password", "secret1"},
          {"email", huge + "@x.org"},
          {"country", "Turkey"}}},
        {"passresetaction.php",
         {{"email", huge + "@x.org"}, {"phrase", "123456"}, {"pass", "brand-new"}}},
        {"passresetaction.php",
         {{"email", "alice@example.org"}, {"phrase", huge}, {"pass", "brand-new"}}},
        {"getskin.php", {{"id", a.id}, {"session", huge}}},
        {"getskin.php", {{"id", a.id}, {"session", a.session}, {"whatever", huge}}},
    };
    for (const auto& c : cases) {
        HttpAnswer r = web.game("127.0.15.1", c.script, c.fields);
        EXPECT_EQ(r.status, 400) << c.script << ": " << r.body.substr(0, 80);
    }
    // The old password still works, so the refused resets changed nothing. The login comes from
    // another address, clear of whatever the refused requests counted.
    EXPECT_EQ(text(jsonOf(web.game("127.0.15.2", "getuser.php",
                                   {{"username", "Alice"}, {"password", "secret1"}})),
                   "status"),
              "1");
    auto db = connectSqlite(web.dir() + "/web.db");
    // MAX over an empty table is NULL, which COALESCE turns into 0, so having no counters at all
    // passes too.
    auto rows = db->query("SELECT COALESCE(MAX(LENGTH(key)), 0) FROM failure_counts", {});
    EXPECT_LT(rows.at(0).integer(0), 200) << "no counter keyed by an overlong text";
}

}  // namespace
}  // namespace tiltaro::web::test
