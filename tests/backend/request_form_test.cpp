// What goes on the wire for every exchange: the script, the fields in order, the session
// credential just before "token" on requests that name a player, and "token" last.
#include <gtest/gtest.h>

#include <functional>

#include "backend/BackendRequest.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

using backend::WebCommunication;

struct FormCase {
    const char* name;
    std::function<void(WebCommunication&)> start;
    const char* script;
    FormFields fields;  // without session and token
    bool namesPlayer;
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

const FormCase kForms[] = {
    {"Login", [](WebCommunication& w) { w.CheckLogin("ann", "pa ss&=1", {}); }, "getuser.php",
     {{"username", "ann"}, {"password", "pa ss&=1"}}, false},
    {"Register",
     [](WebCommunication& w) { w.RegisterCheck("bob", "secret1", "bob@example.org", "Turkey", {}); },
     "register.php",
     {{"username", "bob"}, {"password", "secret1"}, {"email", "bob@example.org"}, {"country", "Turkey"}},
     false},
    {"SystemStatus", [](WebCommunication& w) { w.GetSystemStatus(); }, "getsystemvars.php", {}, false},
    {"ResetMail", [](WebCommunication& w) { w.SendResetMail("ann@example.org", "123456"); },
     "passresetmail.php", {{"email", "ann@example.org"}, {"phrase", "123456"}}, false},
    {"ResetAction", [](WebCommunication& w) { w.DoReset("ann@example.org", "123456", "newpass"); },
     "passresetaction.php", {{"email", "ann@example.org"}, {"phrase", "123456"}, {"pass", "newpass"}},
     false},
    {"StoreMatch", [](WebCommunication& w) { w.StoreMatch("42", "0", "42", "3", "1"); }, "storematch.php",
     {{"player1", "42"}, {"player2", "0"}, {"winner", "42"}, {"player1_score", "3"}, {"player2_score", "1"}},
     true},
    {"StoreFriendlyMatch", [](WebCommunication& w) { w.StoreFriendlyMatch("42", "77", "77", "0", "2"); },
     "storefriendlymatch.php",
     {{"player1", "42"}, {"player2", "77"}, {"winner", "77"}, {"player1_score", "0"}, {"player2_score", "2"}},
     true},
    {"IncreaseRating", [](WebCommunication& w) { w.IncreaseRating("42", 15); }, "increaserating.php",
     {{"playerid", "42"}, {"increment", "15"}}, true},
    {"DecreaseRating", [](WebCommunication& w) { w.IncreaseRating("42", -7); }, "increaserating.php",
     {{"playerid", "42"}, {"increment", "-7"}}, true},
    // The stored tier is 2: qualification sends the raised tier, drop the old one.
    {"Qualification", [](WebCommunication& w) { w.DoQualification(); }, "qualify.php",
     {{"id", "42"}, {"current_league", "3"}, {"current_league_id", "7"}}, true},
    {"Drop", [](WebCommunication& w) { w.DoDrop(); }, "drop.php",
     {{"id", "42"}, {"current_league", "2"}, {"current_league_id", "7"}}, true},
    {"League", [](WebCommunication& w) { w.GetLeague("42", "7"); }, "getleague.php",
     {{"playerid", "42"}, {"league", "7"}}, true},
    {"Country", [](WebCommunication& w) { w.GetCountry("42", "7", "Turkey", "30"); }, "getcountrylist.php",
     {{"playerid", "42"}, {"league", "7"}, {"country", "Turkey"}, {"country_ranking", "30"}}, true},
    {"Global", [](WebCommunication& w) { w.GetGlobal(); }, "getgloballist.php", {}, false},
};

class RequestFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(RequestFormTest, SendsCatalogueFieldsAtOnceWithSessionBeforeTokenLast) {
    const FormCase& c = GetParam();
    FakeBackend b;
    c.start(*b->web);
    // Sent in the frame the operation starts, before any tick.
    const auto& req = b.onlyRequest();
    EXPECT_EQ(req.url, std::string(kBaseUrl) + c.script);
    FormFields expected = c.fields;
    if (c.namesPlayer) expected.emplace_back("session", kSession);
    expected.emplace_back("token", kToken);
    EXPECT_EQ(req.fields, expected);
}

INSTANTIATE_TEST_SUITE_P(Exchanges, RequestFormTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequestFormTest, UsesTheUrlAndTokenCopiedWhenTheObjectWoke) {
    FakeBackend b;
    b->web->scriptsLocation = "https://games.example.org/backend2/";
    b->web->token = "AB-12345678901-2";
    b->web->GetGlobal();
    const auto& req = b.onlyRequest();
    EXPECT_EQ(req.url, "https://games.example.org/backend2/getgloballist.php");
    EXPECT_EQ(req.fields.back(), (std::pair<std::string, std::string>{"token", "AB-12345678901-2"}));
}

// The profile screens send their own forms through the same builder: a player named anywhere in
// the form gets the session, wherever the naming field stands.
struct BuiltForm {
    FormFields fields;
    bool namesPlayer;
};

class BuildFormTest : public ::testing::TestWithParam<BuiltForm> {};

TEST_P(BuildFormTest, InsertsSessionExactlyWhenAPlayerIsNamed) {
    FakeBackend b;
    FormFields out = backend::buildForm(b->app, {kBaseUrl, kToken}, GetParam().fields);
    FormFields expected = GetParam().fields;
    if (GetParam().namesPlayer) expected.emplace_back("session", kSession);
    expected.emplace_back("token", kToken);
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BuildFormTest,
    ::testing::Values(BuiltForm{{{"pass", "n3w"}, {"id", "42"}}, true},
                      BuiltForm{{{"skin", "3"}, {"id", "42"}}, true},
                      BuiltForm{{{"country", "Chile"}, {"id", "42"}}, true},
                      BuiltForm{{{"playerid", "42"}}, true},
                      BuiltForm{{{"player2", "42"}, {"winner", "42"}}, false},
                      BuiltForm{{{"username", "id"}, {"email", "playerid"}}, false},
                      BuiltForm{{}, false}));

TEST(RequestFormTest, ReadsTheSessionStoredByAnEarlierExchange) {
    FakeBackend b;
    b->web->CheckLogin("ann", "pw1234", b->loginCallback());
    b.fake->answerOk(0, R"({"id":"42","status":"1","session":"fresh-one"})");
    b->tick();
    b->web->GetLeague("42", "7");
    ASSERT_EQ(b.fake->requests().size(), 2u);
    EXPECT_EQ(b.fake->requests()[1].field("session"), "fresh-one");
}

}  // namespace
}  // namespace tiltaro::testing
