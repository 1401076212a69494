// What goes on the wire for every exchange: the script, the fields in order, the session
// credential just before "token" on requests that name a player, and "token" last.
#include <gtest/gtest.h>

#include <functional>

#include "backend/BackendRequest.h"
#include "backend/EditProfile.h"
#include "backend/RateOurApp.h"
#include "backend/RoomProof.h"
#include "backend/TutorialReports.h"
#include "backend/VersionCheck.h"
#include "protocol/web/Exchanges.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

using backend::MenuController;

// Returns an editor that is ready to send. The component has to be started before a caller uses
// it, so the object is flushed into the app and one frame is run here. That frame comes before the
// operation under test, which must still send without a further tick.
backend::EditProfile& editor(BackendApp& a) {
    auto& e = a.app.createObject("EditProfile").addComponent<backend::EditProfile>();
    a.app.flushPending();
    a.tick();  // takes the address and token at its start
    return e;
}

// Needs no frame before use, unlike the editor above, so it is returned as soon as it is added.
backend::RateOurApp& rater(BackendApp& a) {
    return a.app.createObject("RateOurApp").addComponent<backend::RateOurApp>();
}

// One operation and the exact form it must produce. Session and token are left out of `fields`
// because the test appends them itself, which keeps their position the same for all rows.
struct FormCase {
    const char* name;
    std::function<void(BackendApp&)> start;
    const char* script;
    FormFields fields;  // without session and token
    // Decides whether the session is expected just before the token.
    bool namesPlayer;
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

// Values such as "pa ss&=1" are listed unencoded, since the fake client keeps fields as name and
// value pairs. "device" is sent even when no device token is stored, then with an empty value.
// With tier 2 stored, `moveUpALeague()` sends 3, the tier after the move, while
// `moveDownALeague()` sends 2, the tier before it.
const FormCase kForms[] = {
    {"Login",
     [](BackendApp& a) { a.menu->checkLogin("ann", "pa ss&=1", {}); },
     "getuser.php",
     {{"username", "ann"}, {"password", "pa ss&=1"}, {"device", ""}},
     false},
    {"Register",
     [](BackendApp& a) {
         // The callback can be empty because this test never answers the request. The same holds
         // for the other rows that pass `{}`.
         a.menu->registerAccount("bob", "secret1", "bob@example.org", "Turkey", {});
     },
     "register.php",
     {{"username", "bob"},
      {"password", "secret1"},
      {"email", "bob@example.org"},
      {"country", "Turkey"}},
     false},
    {"SystemStatus",
     [](BackendApp& a) { a.menu->fetchSystemStatus(); },
     "getsystemvars.php",
     {},
     false},
    {"ResetMail",
     [](BackendApp& a) { a.menu->requestResetCode("ann@example.org", "123456"); },
     "passresetmail.php",
     {{"email", "ann@example.org"}, {"phrase", "123456"}, {"device", ""}},
     false},
    {"ResetAction",
     [](BackendApp& a) { a.menu->resetPassword("ann@example.org", "123456", "newpass"); },
     "passresetaction.php",
     {{"email", "ann@example.org"}, {"phrase", "123456"}, {"pass", "newpass"}, {"device", ""}},
     false},
    {"StoreMatch",
     [](BackendApp& a) { a.client().storeMatch("42", "0", "42", "3", "1"); },
     "storematch.php",
     {{"player1", "42"},
      {"player2", "0"},
      {"winner", "42"},
      {"player1_score", "3"},
      {"player2_score", "1"}},
     true},
    {"StoreFriendlyMatch",
     [](BackendApp& a) { a.client().storeFriendlyMatch("42", "77", "77", "0", "2"); },
     "storefriendlymatch.php",
     {{"player1", "42"},
      {"player2", "77"},
      {"winner", "77"},
      {"player1_score", "0"},
      {"player2_score", "2"}},
     true},
    {"IncreaseRating",
     [](BackendApp& a) { a.client().increaseRating("42", 15); },
     "increaserating.php",
     {{"playerid", "42"}, {"increment", "15"}},
     true},
    {"DecreaseRating",
     [](BackendApp& a) { a.client().increaseRating("42", -7); },
     "increaserating.php",
     {{"playerid", "42"}, {"increment", "-7"}},
     true},
    // The stored tier is 2; the menu's league tests move it around these exchanges.
    {"Qualification",
     [](BackendApp& a) { a.menu->reportQualification(); },
     "qualify.php",
     {{"id", "42"}, {"current_league", "2"}, {"current_league_id", "7"}},
     true},
    {"Qualify",
     [](BackendApp& a) { a.menu->moveUpALeague(); },
     "qualify.php",
     {{"id", "42"}, {"current_league", "3"}, {"current_league_id", "7"}},
     true},
    {"DropLeague",
     [](BackendApp& a) { a.menu->moveDownALeague(); },
     "drop.php",
     {{"id", "42"}, {"current_league", "2"}, {"current_league_id", "7"}},
     true},
    {"Drop",
     [](BackendApp& a) { a.menu->reportDrop(); },
     "drop.php",
     {{"id", "42"}, {"current_league", "2"}, {"current_league_id", "7"}},
     true},
    {"League",
     [](BackendApp& a) { a.menu->fetchLeagueList("42", "7"); },
     "getleague.php",
     {{"playerid", "42"}, {"league", "7"}},
     true},
    {"Country",
     [](BackendApp& a) { a.menu->fetchCountryList("42", "7", "Turkey", "30"); },
     "getcountrylist.php",
     {{"playerid", "42"}, {"league", "7"}, {"country", "Turkey"}, {"country_ranking", "30"}},
     true},
    {"Global", [](BackendApp& a) { a.menu->fetchGlobalList(); }, "getgloballist.php", {}, false},
    {"ChangePassword",
     [](BackendApp& a) { editor(a).setPassword("n3w pass"); },
     "changepassword.php",
     {{"pass", "n3w pass"}, {"id", "42"}},
     true},
    {"ChangeSkin",
     [](BackendApp& a) { editor(a).setSkin("3"); },
     "changeskin.php",
     {{"skin", "3"}, {"id", "42"}},
     true},
    {"GetSkin",
     [](BackendApp& a) { editor(a).getSkin(false); },
     "getskin.php",
     {{"id", "42"}},
     true},
    {"ChangeCountry",
     [](BackendApp& a) { editor(a).SetNewCountry("Cote D'Ivoire"); },
     "changecountry.php",
     {{"country", "Cote D'Ivoire"}, {"id", "42"}},
     true},
    {"VersionCheck",
     [](BackendApp& a) {
         // No method is called here: the component sends its request by itself when it starts, and
         // flushing the pending objects is what starts it.
         a.app.createObject("VersionCheck").addComponent<backend::VersionCheck>();
         a.app.flushPending();
     },
     "versioncheck.php",
     {},
     false},
    {"SetRated",
     [](BackendApp& a) { rater(a).SetRated(); },
     "setrated.php",
     {{"playerid", "42"}},
     true},
    {"SetMatchTutored",
     [](BackendApp& a) { backend::SetMatchTutored(a.app, {}); },
     "setmatchtutored.php",
     {{"playerid", "42"}},
     true},
    {"SetTutored",
     [](BackendApp& a) { backend::SetTutored(a.app, {}); },
     "settutored.php",
     {{"playerid", "42"}},
     true},
    {"Logout",
     [](BackendApp& a) { a.menu->endSession(); },
     "logout.php",
     {{"playerid", "42"}},
     true},
    {"RoomProof",
     [](BackendApp& a) { backend::fetchRoomProof(a.app, "42", {}, [](auto) {}); },
     "roomproof.php",
     {{"playerid", "42"}},
     true},
};

class RequestFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(RequestFormTest, SendsCatalogueFieldsAtOnceWithSessionBeforeTokenLast) {
    const FormCase& c = GetParam();
    FakeBackend b;
    // Building the editor or the version check is part of `start`, so that setup must not send
    // anything of its own beyond the one request expected below.
    c.start(*b);
    // Sent in the frame the operation starts, before any tick.
    const auto& req = b.onlyRequest();
    EXPECT_EQ(req.url, std::string(kBaseUrl) + c.script);
    FormFields expected = c.fields;
    // The order matters: the session is appended after the listed fields and before the token.
    if (c.namesPlayer) expected.emplace_back("session", kSession);
    expected.emplace_back("token", kToken);
    // Compares the whole list of pairs, so a missing, extra, repeated or reordered field fails as
    // well as a wrong value.
    EXPECT_EQ(req.fields, expected);
}

INSTANTIATE_TEST_SUITE_P(Exchanges, RequestFormTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequestFormTest, UsesTheUrlAndTokenOfTheSettings) {
    FakeBackend b;
    // The settings are changed after the menu was created, so the request below passes only if
    // address and token are read when it is sent. The script name is appended directly, which is
    // why the address has to end in a slash.
    core::vars(b->app).backend_url = "https://games.example.org/backend2/";
    core::vars(b->app).backendToken = "AB-12345678901-2";
    b->menu->fetchGlobalList();
    const auto& req = b.onlyRequest();
    EXPECT_EQ(req.url, "https://games.example.org/backend2/getgloballist.php");
    EXPECT_EQ(req.fields.back(),
              (std::pair<std::string, std::string>{"token", "AB-12345678901-2"}));
}

// The session goes exactly with the exchanges whose form names the sending player: those are the
// ones the service checks it on.
TEST(RequestFormTest, EveryCatalogueExchangeCarriesTheSessionExactlyWhenItNamesThePlayer) {
    // Works on the catalogue itself rather than on the operations, so it also checks an exchange
    // whose table row gives a wrong `namesPlayer`.
    FakeBackend b;
    for (const webapi::ExchangeView& e : webapi::kAllExchanges) {
        SCOPED_TRACE(std::string(e.script));
        // `buildForm()` takes the values in the order of the exchange's fields, so there has to be
        // one for each field.
        std::vector<std::string> values(e.fields.size(), "v");
        FormFields out = backend::buildForm(b->app, {kBaseUrl, kToken}, e, values);
        bool namesPlayer = false;
        FormFields expected;
        for (std::string_view f : e.fields) {
            expected.emplace_back(std::string(f), "v");
            // Only these three whole names mark the sending player. "player2" is the opponent and
            // "current_league_id" a group, so neither counts, although they look alike.
            namesPlayer = namesPlayer || f == "id" || f == "playerid" || f == "player1";
        }
        // The flag in the catalogue is kept by hand beside the field list; this catches the two
        // drifting apart.
        EXPECT_EQ(e.carriesSession, namesPlayer);
        if (namesPlayer) expected.emplace_back("session", kSession);
        expected.emplace_back("token", kToken);
        EXPECT_EQ(out, expected);
    }
}

// A new exchange in the catalogue needs its row in the table above.
TEST(RequestFormTest, TheTableCoversTheWholeCatalogue) {
    // Rows are matched by script alone. Several operations can share one, as the two that use
    // "qualify.php" do, and one matching row is enough to cover it.
    for (const webapi::ExchangeView& e : webapi::kAllExchanges) {
        bool covered = false;
        for (const FormCase& c : kForms) covered = covered || e.script == c.script;
        EXPECT_TRUE(covered) << e.script;
    }
}

// Each form takes the session from the credential store when it is built. Had the menu kept the
// value it started with, the second request would still carry the old session.
TEST(RequestFormTest, ReadsTheSessionStoredByAnEarlierExchange) {
    FakeBackend b;
    b->menu->checkLogin("ann", "pw1234", b->loginCallback());
    b.fake->answerOk(0, R"({"id":"42","status":"1","session":"fresh-one"})");
    b->tick();
    b->menu->fetchLeagueList("42", "7");
    // The size is asserted first because the next line indexes the second request.
    ASSERT_EQ(b.fake->requests().size(), 2u);
    EXPECT_EQ(b.fake->requests()[1].field("session"), "fresh-one");
}

// The device token of a login or sign-up reply goes back with the phone's later logins and
// password resets, so that failures from elsewhere never hold the owner's phone back.
TEST(RequestFormTest, KeepsTheDeviceTokenForLaterLoginsAndResets) {
    FakeBackend b;
    // The reply to this registration is the only source of the device token here. It has to be
    // handled in a tick before the next three requests are built, or they would send an empty
    // "device".
    b->menu->registerAccount("ann", "pw1234", "ann@example.org", "Turkey", b->loginCallback());
    b.fake->answerOk(0, R"({"id":"42","status":"1","session":"s","device":"dev-of-ann"})");
    b->tick();
    b->menu->checkLogin("ann", "pw1234", b->loginCallback());
    b->menu->requestResetCode("ann@example.org", "123456");
    b->menu->resetPassword("ann@example.org", "123456", "newpass");
    ASSERT_EQ(b.fake->requests().size(), 4u);
    // Starts at 1 because request 0 is the registration, whose form has no "device" field.
    // Requests 1 to 3 are the login, the reset mail and the reset itself.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(b.fake->requests()[i].field("device"), "dev-of-ann");
}

}  // namespace
}  // namespace tiltaro::testing
