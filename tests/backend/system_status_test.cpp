// The two system switches: the bot share and the maintenance flag with its prompt.
#include <gtest/gtest.h>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

struct StatusCase {
    const char* name;
    std::optional<std::string> body;  // nullopt: HTTP 500
    float percentage;                 // the tuning value before is 50
    int maintenance;                  // before: 0
    std::optional<bool> prompt;       // nullopt: left as it was
    size_t errors;
};
// GoogleTest finds this by its signature and prints the name for the parameter; without it the
// struct would show as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

// An empty object counts as a good reply: both values stay and the prompt is hidden, with no
// error. WrongType holds a readable 10 but expects 50, so one unusable key keeps the percentage
// from being applied too.
const StatusCase kCases[] = {
    {"Maintenance", R"({"botpercentage":"37.5","maintenance":"1"})", 37.5f, 1, true, 0},
    {"Running", R"({"botpercentage":"0","maintenance":"0"})", 0.0f, 0, false, 0},
    {"NumbersInsteadOfTexts", R"({"botpercentage":80,"maintenance":1})", 80.0f, 1, true, 0},
    // Only exactly "1" shows the prompt, whatever the number reads as.
    {"OtherFlagValue", R"({"botpercentage":"20","maintenance":"2"})", 20.0f, 2, false, 0},
    {"SpacedFlag", R"({"botpercentage":"20","maintenance":" 1"})", 20.0f, 1, false, 0},
    {"MissingKeys", R"({})", 50.0f, 0, false, 0},
    {"Http500", std::nullopt, 50.0f, 0, std::nullopt, 1},
    {"Garbage", "maintenance=1", 50.0f, 0, std::nullopt, 1},
    {"WrongType", R"({"botpercentage":"10","maintenance":{"on":true}})", 50.0f, 0, std::nullopt, 1},
};

class SystemStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SystemStatusTest, SetsTheSwitchesAndThePrompt) {
    const StatusCase& c = GetParam();
    // Both starting states are needed: rows without a prompt value must leave it as it was either
    // way, and the others must set it whatever it showed.
    for (bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore);
        FakeBackend b;
        b->maintenancePrompt->setActive(shownBefore);
        core::Vars& v = core::vars(b->app);
        // The rows for failed replies expect these defaults, so they are checked before the fetch.
        ASSERT_EQ(v.PercentageOfBotMatches, 50.0f);
        ASSERT_EQ(v.MaintenanceMode, 0);
        b->menu->fetchSystemStatus();
        if (c.body)
            b.fake->answerOk(0, *c.body);
        else
            b.fake->answerHttpError(0, 500);
        b->tick();
        EXPECT_FLOAT_EQ(v.PercentageOfBotMatches, c.percentage);
        EXPECT_EQ(v.MaintenanceMode, c.maintenance);
        EXPECT_EQ(b->maintenancePrompt->activeSelf(), c.prompt.value_or(shownBefore));
        EXPECT_EQ(b->errorCount(), c.errors);
    }
}

// Each name becomes part of a test name, so it has to be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Replies, SystemStatusTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tiltaro::testing
