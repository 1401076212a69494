/*
 * Runs the menu's tutorial screens in a headless client and checks what is shown, what is stored
 * and what is reported to settutored.php. Most tests put only these screens on an empty canvas
 * through menuWith; the login and cover tests load the full menu, because they need its login
 * check or its buttons. The stored "guesttutorial" and "tutored" values decide which screens a
 * start shows, so they must be set before the first scene loads. Loading the menu again in the
 * same client stands for the next start, since stored values and recorded requests carry over.
 */
#include <gtest/gtest.h>

#include <array>

#include "HeadlessClient.h"
#include "app/kit/UiKit.h"
#include "app/scenes/MenuTutorialScreens.h"
#include "core/ProfileStore.h"
#include "platform/ui/UiRect.h"
#include "tutorial/MenuTutorial.h"

namespace tiltaro::testing {
namespace {

// The menu's tutorial screens on a canvas of their own, started as the menu starts.
ClientOptions menuWith(std::function<void(IPreferences&)> prefs) {
    // The screens are registered under the menu's own scene index, so a later loadScene(kMenu)
    // builds them afresh. An empty prefs function is skipped by the client and leaves a guest.
    ClientOptions o;
    o.scene = core::scene::kMenu;
    o.prefs = std::move(prefs);
    o.build = [](AppContext& a) {
        GameObject& canvas = app::kit::stretch(a, "Canvas", nullptr);
        app::buildMenuTutorialScreens(a, canvas, nullptr);
    };
    return o;
}

// The id "42" stored by loggedIn is the one expected in the report. The league number is separate
// from the league type: type "0" and number "7" are shown as "Wooden League #7".
void signedIn(IPreferences& p) {
    loggedIn(p, "0", "0");
    p.setString("league", "7");
}

// What must be visible on one page; the arrays count from 0 and the object names from 1.
struct Page {
    int page;
    std::array<bool, 3> texts;   // Text1..3
    std::array<bool, 4> covers;  // bg1..4
    bool previous, next, done;
};
// Exactly one cover is off on each page: bg4 on page 1, bg3 on page 2 and bg1 on page 3. bg2 stays
// on throughout. Page n is kPages[n - 1].
constexpr Page kPages[] = {
    {1, {true, false, false}, {true, true, true, false}, false, true, false},
    {2, {false, true, false}, {true, true, false, true}, true, true, false},
    {3, {false, false, true}, {false, true, true, true}, true, false, true},
};

// Checks hidden objects as well as shown ones, so a leftover from the previous page fails. The
// trace adds the page number to each failure message.
void expectPage(HeadlessClient& c, const Page& p) {
    SCOPED_TRACE("page " + std::to_string(p.page));
    EXPECT_TRUE(c.shown("UserTutorialScreen"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.shown(("Text" + std::to_string(i + 1)).c_str()), p.texts[i]) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.shown(("bg" + std::to_string(i + 1)).c_str()), p.covers[i]) << i;
    EXPECT_EQ(c.shown("PreviousButton"), p.previous);
    EXPECT_EQ(c.shown("NextButton"), p.next);
    EXPECT_EQ(c.shown("DoneButton"), p.done);
}

TEST(MenuTutorialScreens, OnAFreshDeviceAnUntutoredPlayerGetsTheGuideAndPageOneOnce) {
    HeadlessClient c(menuWith(signedIn));
    // The client has loaded the scene but run no frame yet; this first frame lets the screens
    // start.
    c.step();
    EXPECT_TRUE(c.shown("GuestTutorialScreen"));
    expectPage(c, kPages[0]);
    EXPECT_FALSE(c.shown("LeagueText")) << "on page 3 only";
    EXPECT_EQ(c.text("LeagueText"), "Wooden League #7");
    ASSERT_EQ(c.requestsTo("settutored.php"), 1u);
    EXPECT_EQ(c.lastRequestTo("settutored.php")->fields.front(),
              (std::pair<std::string, std::string>{"playerid", "42"}));
    // Stored before the service has answered, so the pages do not depend on its reply to stay
    // away.
    EXPECT_EQ(c.prefs().getString("tutored"), "1");
    EXPECT_EQ(c.prefs().getString("guesttutorial"), "1");
    // The reply is handed over first, then the frames let the game act on it.
    c.answerPending();
    c.step(2);
    EXPECT_TRUE(c.app.log().contains("Tutorial Ok."));

    // The next start: the request count below must still be 1, so nothing was reported again.
    c.app.loadScene(core::scene::kMenu);
    c.step();
    EXPECT_FALSE(c.shown("GuestTutorialScreen"));
    EXPECT_FALSE(c.shown("UserTutorialScreen"));
    EXPECT_EQ(c.requestsTo("settutored.php"), 1u);
    EXPECT_EQ(c.text("LeagueText"), "Wooden League #7");
}

TEST(MenuTutorialScreens, AGuestSeesTheGuideOncePerDeviceAndNoPages) {
    HeadlessClient c(menuWith(nullptr));
    c.step();
    EXPECT_TRUE(c.shown("GuestTutorialScreen"));
    EXPECT_FALSE(c.shown("UserTutorialScreen"));
    // The value is set for a guest too, although nothing is reported.
    EXPECT_EQ(c.prefs().getString("tutored"), "1");
    EXPECT_TRUE(c.tap("GuestTutorialButton"));
    EXPECT_FALSE(c.shown("GuestTutorialScreen"));

    c.app.loadScene(core::scene::kMenu);
    c.step();
    EXPECT_FALSE(c.shown("GuestTutorialScreen"));
    // A guest has no account the service could mark.
    EXPECT_EQ(c.requestsTo("settutored.php"), 0u);
}

// Just logged in or registered: the menu knows the name, and the account's id comes with the
// login check's reply. The report waits for it, and goes to nobody when the check is refused.
TEST(MenuTutorialScreens, AFreshLoginIsReportedOnceTheLoginCheckBringsTheId) {
    struct Case {
        const char* name;
        const char* reply;
        size_t reports;
    } cases[] = {
        {"accepted",
         R"({"id":"57","username":"ada","password":"Secret123","league":"3","tutored":"0"})", 1},
        {"refused", R"({"status":"0","error":"Wrong username or password."})", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClientOptions o;
        o.scene = core::scene::kMenu;
        // This hook is used instead of prefs because writeKey also needs the credentials store,
        // which only the whole context offers.
        o.services = [](AppContext& a) {
            a.prefs().setString("username", "ada");
            a.prefs().setString("guesttutorial", "1");
            core::profile::writeKey(a.prefs(), a.credentials(), "password", "Secret123");
        };
        HeadlessClient c(o);
        c.step();
        EXPECT_TRUE(c.shown("UserTutorialScreen"));
        // The stored name is enough to show the pages, but the report needs the id.
        EXPECT_EQ(c.requestsTo("settutored.php"), 0u) << "no id yet";
        const auto check = c.http->findPending("getuser.php");
        ASSERT_TRUE(check);
        // Answers this one request with the reply of the case, and the frames after it give the
        // game time to store the id and send the report.
        c.http->answerOk(*check, k.reply);
        c.step(3);
        ASSERT_EQ(c.requestsTo("settutored.php"), k.reports);
        if (k.reports) {
            EXPECT_EQ(c.lastRequestTo("settutored.php")->field("playerid"), "57");
            // The record was read before the report: the pages must not come back at the next
            // start.
            EXPECT_EQ(c.prefs().getString("tutored"), "1");
            c.app.loadScene(core::scene::kMenu);
            c.step(2);
            EXPECT_FALSE(c.shown("UserTutorialScreen"));
            EXPECT_EQ(c.requestsTo("settutored.php"), 1u);
        }
    }
}

TEST(MenuTutorialScreens, ATutoredPlayerOnANewDeviceGetsOnlyTheGuide) {
    HeadlessClient c(menuWith([](IPreferences& p) {
        signedIn(p);
        // With "tutored" stored but no "guesttutorial", the two screens are shown to depend on
        // separate values.
        p.setString("tutored", "1");
    }));
    c.step();
    EXPECT_TRUE(c.shown("GuestTutorialScreen"));
    EXPECT_FALSE(c.shown("UserTutorialScreen"));
    EXPECT_EQ(c.requestsTo("settutored.php"), 0u);
}

TEST(MenuTutorialScreens, PagesStepForwardAndBackAndStopAtTheirEnds) {
    HeadlessClient c(menuWith([](IPreferences& p) {
        signedIn(p);
        p.setString("guesttutorial", "1");
    }));
    c.step();
    ASSERT_FALSE(c.shown("GuestTutorialScreen"));
    expectPage(c, kPages[0]);
    // tap() returns false for a button that is not shown, so this also proves that it is hidden.
    EXPECT_FALSE(c.tap("PreviousButton")) << "no way back from page 1";
    ASSERT_TRUE(c.tap("NextButton"));
    expectPage(c, kPages[1]);
    ASSERT_TRUE(c.tap("NextButton"));
    expectPage(c, kPages[2]);
    EXPECT_EQ(c.text("LeagueText"), "Wooden League #7");
    EXPECT_FALSE(c.tap("NextButton"));
    ASSERT_TRUE(c.tap("PreviousButton"));
    expectPage(c, kPages[1]);
    ASSERT_TRUE(c.tap("PreviousButton"));
    expectPage(c, kPages[0]);

    // Next on the last page and Previous on the first change nothing.
    auto* script = c.object("TutorialManagerScript")->getComponent<tutorial::MenuTutorial>();
    // Called directly, because the hidden buttons cannot be tapped. This checks the limits of the
    // script itself and not just the visibility of its buttons.
    script->Previous();
    expectPage(c, kPages[0]);
    // Jumps straight to page 3, so that Next is tried on the last page.
    script->UserTutorial3();
    script->Next();
    expectPage(c, kPages[2]);
    EXPECT_EQ(script->page(), 3);
    ASSERT_TRUE(c.tap("DoneButton"));
    EXPECT_FALSE(c.shown("UserTutorialScreen"));
}

// The covers leave open exactly the part of the real logged-in menu that each page talks about.
TEST(MenuTutorialScreens, InTheMenuEachPageLeavesOpenWhatItTalksAbout) {
    ClientOptions o;
    o.scene = core::scene::kMenu;
    o.prefs = [](IPreferences& p) {
        signedIn(p);
        p.setString("guesttutorial", "1");
    };
    // No build function is set, so the client loads the registered menu with its real buttons.
    HeadlessClient c(o);
    c.step();
    ASSERT_TRUE(c.shown("UserTutorialScreen"));
    // Looks objects up by object(), which also finds hidden ones: bg4 is off on page 1, yet its
    // rectangle is needed.
    auto rectOf = [&](const char* name) { return UiRect::on(*c.object(name)).rect(); };
    // Touching edges count as inside.
    auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    };
    // bg4 is the cover that page 1 leaves off, so the play button is open there. The same holds
    // below for bg3 on page 2 and bg1 on page 3, while bg2 holds the panel with the text.
    EXPECT_TRUE(inside(rectOf("PlayButton"), rectOf("bg4")));
    for (const char* button : {"FriendButton", "RankingsButton", "ProfileButton"})
        EXPECT_TRUE(inside(rectOf(button), rectOf("bg3"))) << button;
    EXPECT_TRUE(inside(rectOf("PlayerCard"), rectOf("bg1")));
    EXPECT_TRUE(inside(rectOf("UserTutorialPanel"), rectOf("bg2")));
}

}  // namespace
}  // namespace tiltaro::testing
