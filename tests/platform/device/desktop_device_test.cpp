/*
 * Checks the desktop device without a window, the network probe under its ping, and the reading of
 * a region from a locale name. A ping's answer is handed over only inside poll(), so those tests
 * start a ping and then poll in a loop until the callback sets a flag. Real loopback traffic is
 * used, which is why they wait in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/device/DesktopDevice.h"
#include "platform/device/NetworkProbe.h"

namespace tiltaro {
namespace {

// Polls like the frame loop until the probe reports or a generous bound passes.
bool pollUntil(DesktopDevice& device, const bool& done) {
    // 1000 rounds of 10 ms bound the wait at roughly ten seconds. `done` is a reference to the
    // caller's flag, which the callback changes during poll().
    for (int i = 0; i < 1000 && !done; ++i) {
        device.poll();
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done;
}

TEST(NetworkProbeTest, LoopbackAnswersAndBadAddressesDoNot) {
    EXPECT_TRUE(echoRoundTrip("127.0.0.1").has_value());
    // Only a complete dotted IPv4 address may pass: an empty text, a host name, a part above 255,
    // three parts and trailing text are all refused.
    for (const char* bad : {"", "localhost", "300.1.1.1", "1.2.3", "127.0.0.1; rm -rf /"})
        EXPECT_FALSE(echoRoundTrip(bad).has_value()) << bad;
    EXPECT_TRUE(anyInterfaceUp(true));
}

TEST(DesktopDeviceTest, PingIsDeliveredOnPollNotBefore) {
    Log log;
    DesktopDevice device(log);
    bool done = false;
    std::optional<int> rtt;
    device.ping("127.0.0.1", [&](std::optional<int> r) {
        done = true;
        rtt = r;
    });
    EXPECT_FALSE(done);
    ASSERT_TRUE(pollUntil(device, done));
    ASSERT_TRUE(rtt.has_value());
    EXPECT_GE(*rtt, 0);
    EXPECT_EQ(device.pendingPings(), 0);
}

TEST(DesktopDeviceTest, InvalidProbeAddressFailsWithALoggedError) {
    Log log;
    DesktopDevice device(log);
    bool done = false;
    // Starts with a value, so finding it empty later proves that the callback passed an empty
    // result.
    std::optional<int> rtt = 1;
    device.ping("no.such:address", [&](std::optional<int> r) {
        done = true;
        rtt = r;
    });
    ASSERT_TRUE(pollUntil(device, done));
    EXPECT_FALSE(rtt.has_value());
    EXPECT_TRUE(log.contains("not an IPv4 address"));
}

TEST(DesktopDeviceTest, WithoutAWindowKeepsDefaults) {
    Log log;
    DesktopDevice device(log);
    EXPECT_EQ(device.platform(), PlatformKind::Desktop);
    EXPECT_EQ(device.screenWidth(), 450);
    EXPECT_EQ(device.screenHeight(), 800);
    // A rate of -1 selects the default of 60 instead of being stored.
    device.setTargetFrameRate(-1);
    EXPECT_EQ(device.targetFrameRate(), 60);
    device.setTargetFrameRate(30);
    EXPECT_EQ(device.targetFrameRate(), 30);
    device.setResolution(100, 100, true);  // no window: nothing to change, nothing breaks
    EXPECT_FALSE(device.quitRequested());
    device.quit();
    EXPECT_TRUE(device.quitRequested());
}

}  // namespace
}  // namespace tiltaro

namespace tiltaro {
namespace {

// The region the registration's country starts from, out of what a system calls its locale.
TEST(RegionOfLocale, TakesTheTwoLetterRegionOrNothing) {
    // The region is what follows "_" or "-", up to any "." or "@", in upper case: "pt_br" gives
    // "BR". It has to be exactly two letters, so "419" and "1A" give nothing, as does a name
    // without a region.
    const std::pair<const char*, const char*> cases[] = {
        {"tr_TR.UTF-8", "TR"},
        {"en-US", "US"},
        {"de_DE@euro", "DE"},
        {"pt_br", "BR"},
        {"C", ""},
        {"POSIX", ""},
        {"en", ""},
        {"es_419.UTF-8", ""},
        {"sr_RS@latin", "RS"},
        {"", ""},
        {"x_1A", ""},
    };
    for (const auto& [locale, region] : cases) EXPECT_EQ(regionOfLocale(locale), region) << locale;
}

}  // namespace
}  // namespace tiltaro
