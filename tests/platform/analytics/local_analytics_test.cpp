// The analytics provider kept on the device: one JSON line per event, appended; a folder it cannot
// write is reported by the dependency check, and an event then is a logged error, not a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/analytics/LocalAnalytics.h"
#include "platform/engine/Log.h"
#include "tests/platform/storage/TempDir.h"

namespace tiltaro {
namespace {

// Turns Unix seconds into a time for the provider's clock: 1'800'000'000 is 2027-01-15T08:00:00Z,
// as in the expected lines.
std::chrono::system_clock::time_point at(long long seconds) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

TEST(LocalAnalyticsTest, AppendsOneLinePerEventAcrossRuns) {
    testing::TempDir dir;
    Log log;
    log.setEcho(false);
    // The test does not create the events folder; the provider has to.
    const std::string path = dir.file("events/analytics.jsonl");
    // Each pass builds a new provider on the same path, like two runs of the app 60 s apart. The
    // second must keep the first one's line.
    for (long long t : {1'800'000'000LL, 1'800'000'060LL}) {
        LocalAnalytics local(path, log, [t] { return at(t); });
        // Starts as a failure, so a callback that does not run fails the test. It is read right
        // after the call, so the check must answer before returning.
        AnalyticsCheck seen{AnalyticsStatus::Unavailable, "not called"};
        local.checkDependencies([&](const AnalyticsCheck& c) { seen = c; });
        EXPECT_EQ(seen.status, AnalyticsStatus::Available);
        local.logLoginEvent();
    }
    EXPECT_EQ(testing::readFile(path),
              "{\"time\":\"2027-01-15T08:00:00Z\",\"event\":\"login\"}\n"
              "{\"time\":\"2027-01-15T08:01:00Z\",\"event\":\"login\"}\n");
    EXPECT_TRUE(log.lines().empty());
}

TEST(LocalAnalyticsTest, AFolderItCannotWriteIsReportedByTheCheck) {
    // Mode 0500 lets the owner enter the folder but not create files in it. The superuser is not
    // held by these bits, so the case cannot be set up there.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0500);
    Log log;
    log.setEcho(false);
    LocalAnalytics local(dir.file("analytics.jsonl"), log);
    AnalyticsCheck seen;
    local.checkDependencies([&](const AnalyticsCheck& c) { seen = c; });
    EXPECT_EQ(seen.status, AnalyticsStatus::Unavailable);
    EXPECT_NE(describe(seen).find("cannot write"), std::string::npos);
    local.logLoginEvent();
    EXPECT_TRUE(log.contains("analytics: cannot append"));
    ::chmod(dir.path().c_str(), 0700);
}

TEST(LocalAnalyticsTest, APathThatIsAFolderIsUnavailable) {
    testing::TempDir dir;
    Log log;
    log.setEcho(false);
    LocalAnalytics local(dir.path(), log);
    AnalyticsCheck seen;
    local.checkDependencies([&](const AnalyticsCheck& c) { seen = c; });
    EXPECT_EQ(seen.status, AnalyticsStatus::Unavailable);
    local.logLoginEvent();
    // The single line covers both calls above, so the failed check does not add a log line of its
    // own to the event's error.
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace tiltaro
