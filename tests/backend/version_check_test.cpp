// The version check: released versions compared as decimal numbers with the running one, the
// optional and the forced update window, and the two buttons.
#include <gtest/gtest.h>

#include "backend/VersionCheck.h"
#include "backend/VersionNumber.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// Gives the version check a running version and a canned reply, then looks at which of the two
// windows opens. Creating the component and flushing sends the request, and the tick after the
// reply lets it decide. Only entries above the running version count, and among those a forced one
// wins over optional ones wherever it stands in the list. The other tests cover the buttons and
// the number reader that the comparison rests on.
struct VersionCase {
    const char* name;
    const char* running;
    const char* reply;  // nullptr: HTTP 500
    bool optional;
    bool forced;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

// Versions compare as decimals, so "1.10" is 1.1: equal to "1.1", above 1.09 and below 1.9. In
// OlderForcedNewerOptional the forced 1.08 is not above 1.09 and is ignored, which leaves 1.10 to
// open the optional window. An unreadable version such as "two" drops only its own entry, whereas
// a body that is not JSON opens nothing.
const VersionCase kCases[] = {
    {"OlderForcedNewerOptional", "1.09",
     R"({"versions":[{"id":1,"version":"1.08","forceupdate":1},{"id":2,"version":"1.10","forceupdate":0}]})",
     true, false},
    {"OptionalThenForced", "1.09",
     R"({"versions":[{"id":2,"version":"1.10","forceupdate":0},{"id":3,"version":"1.20","forceupdate":1}]})",
     false, true},
    {"ForcedThenOptional", "1.09",
     R"({"versions":[{"id":3,"version":"1.20","forceupdate":1},{"id":4,"version":"1.30","forceupdate":0}]})",
     false, true},
    {"SameNumberIsNotNewer", "1.1", R"({"versions":[{"id":1,"version":"1.10","forceupdate":1}]})",
     false, false},
    {"NineIsNewerThanTen", "1.10", R"({"versions":[{"id":1,"version":"1.9","forceupdate":0}]})",
     true, false},
    {"NoVersions", "1.09", R"({"versions":[]})", false, false},
    {"UnreadableEntrySkipped", "1.09",
     R"({"versions":[{"id":1,"version":"two","forceupdate":1},{"id":2,"version":"1.11","forceupdate":"0"}]})",
     true, false},
    {"Unreachable", "1.09", nullptr, false, false},
    {"NotJson", "1.09", "<html>", false, false},
};

class VersionCheckTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCheckTest, ShowsTheWindowOfTheNewestReason) {
    const VersionCase& c = GetParam();
    FakeBackend b;
    // Set before the component exists, so the comparison finds it whenever the component reads it.
    core::vars(b->app).gameVersion = c.running;
    GameObject& windows = b->app.createObject("Windows");
    GameObject& optional = b->app.createObject("VersionWindow", "Untagged", &windows);
    GameObject& forced = b->app.createObject("ForceVersionWindow", "Untagged", &windows);
    auto& check = b->app.createObject("VersionCheck").addComponent<backend::VersionCheck>();
    check.VersionWindow = &optional;
    check.ForceVersionWindow = &forced;
    b->app.flushPending();
    // The request is still unanswered here, so neither window may be open yet.
    EXPECT_FALSE(optional.activeSelf());
    EXPECT_FALSE(forced.activeSelf());
    if (c.reply)
        b.fake->answerOk(0, c.reply);
    else
        b.fake->answerHttpError(0, 500);
    b->tick();
    EXPECT_EQ(optional.activeSelf(), c.optional);
    EXPECT_EQ(forced.activeSelf(), c.forced);
}

INSTANTIATE_TEST_SUITE_P(Releases, VersionCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VersionCheckTest, ButtonsOpenTheStorePageQuitOrClose) {
    FakeBackend b;
    core::vars(b->app).storePackageId = "org.example.tiltaro";
    GameObject& optional = b->app.createObject("VersionWindow");
    auto& check = b->app.createObject("VersionCheck").addComponent<backend::VersionCheck>();
    check.VersionWindow = &optional;
    b->app.flushPending();
    // The request stays unanswered in this test, so the window is opened by hand to give the close
    // button something to do.
    optional.setActive(true);
    check.GoToApp();
    auto& device = static_cast<HeadlessDevice&>(b->app.device());
    EXPECT_EQ(device.openedUrls,
              std::vector<std::string>{"market://details?id=org.example.tiltaro"});
    check.CloseVersionWindow();
    EXPECT_FALSE(optional.activeSelf());
    // Opening the store page and closing the window must not end the app; only QuitApp does.
    EXPECT_FALSE(device.quitRequested());
    check.QuitApp();
    EXPECT_TRUE(device.quitRequested());
}

TEST(VersionNumberTest, ReadsOnlyPlainDecimalNumbers) {
    // Exact comparison works because the reader has to give the same double as the literal.
    EXPECT_EQ(backend::versionNumber("1.09"), 1.09);
    EXPECT_EQ(backend::versionNumber("1.10"), backend::versionNumber("1.1"));
    EXPECT_EQ(backend::versionNumber("2"), 2.0);
    // The whole text must be a plain decimal: "1.1 " fails on its trailing space, and "nan", "inf"
    // and "1e3" are refused although strtod would accept them.
    for (const char* bad : {"", "1.2.3", "v1.1", "1.1 ", "nan", "inf", "1e3"})
        EXPECT_FALSE(backend::versionNumber(bad)) << bad;
}

}  // namespace
}  // namespace tiltaro::testing
