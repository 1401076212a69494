// The connection probe: every two seconds, a warning and the shared flag, weak connections that
// count as missing only outside the menu, the way back to the menu after the fourth offline
// verdict in a match scene, and the online focus check told when the connection goes and comes.
#include <gtest/gtest.h>

#include <cmath>

#include "backend/InternetChecker.h"
#include "core/Vars.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::testing {
namespace {

// A device whose probes never come back: only the wait limit can end them.
class SilentDevice : public HeadlessDevice {
public:
    void ping(const std::string&, std::function<void(std::optional<int>)>) override { ++pings; }
    int pings = 0;
};

// A scene with a checker in it (the menu is 0), built again by each load.
struct ProbeScene {
    explicit ProbeScene(int scene,
                        std::unique_ptr<HeadlessDevice> d = std::make_unique<HeadlessDevice>()) {
        device = d.get();
        app.setDevice(std::move(d));
        app.log().setEcho(false);
        app.registerScene(0, "Menu", [this](AppContext& a) { build(a); });
        app.registerScene(scene, "Scene", [this](AppContext& a) { build(a); });
        app.loadScene(scene);
    }
    void build(AppContext& a) {
        warning = &a.createObject("NoInternet");
        warning->setActive(false);
        checker = &a.createObject("InternetChecker").addComponent<backend::InternetChecker>();
        checker->NoInternet = warning;
        ++builds;
    }
    void runFor(float seconds) {
        for (long i = 0; i < std::lround(seconds * 60.0f); ++i) app.tick(1 / 60.f);
    }
    bool connected() { return core::vars(app).ConnectedToInternet; }

    AppContext app;
    HeadlessDevice* device = nullptr;
    GameObject* warning = nullptr;
    backend::InternetChecker* checker = nullptr;
    int builds = 0;
};

TEST(InternetCheckerTest, AirplaneModeInAMatchWarnsAtTwoSecondsAndLeavesAtEight) {
    ProbeScene s(3);
    s.device->reachable = false;
    // A match in fast motion counts in game time, and the menu comes back at normal speed.
    s.app.time().timeScale = 2.0f;
    s.runFor(0.95f);  // 1.9 s of game time
    EXPECT_FALSE(s.warning->activeSelf());
    EXPECT_TRUE(s.connected());
    s.runFor(0.1f);
    EXPECT_TRUE(s.warning->activeSelf());
    EXPECT_FALSE(s.connected());
    s.runFor(2.9f);  // 7.9 s
    EXPECT_EQ(s.app.activeSceneIndex(), 3);
    EXPECT_EQ(s.checker->failedAttempts, 3);
    s.runFor(0.1f);
    EXPECT_EQ(s.app.activeSceneIndex(), 0);
    EXPECT_EQ(s.app.time().timeScale, 1.0f);
    EXPECT_EQ(s.builds, 2);
    EXPECT_FALSE(s.connected()) << "the flag keeps its value across scenes";
}

TEST(InternetCheckerTest, AirplaneModeInTheMenuNeverReloadsIt) {
    ProbeScene s(0);
    s.device->reachable = false;
    s.runFor(20.05f);
    EXPECT_EQ(s.builds, 1);
    EXPECT_TRUE(s.warning->activeSelf());
    EXPECT_EQ(s.checker->failedAttempts, 10);
    s.device->reachable = true;
    s.runFor(2.1f);
    EXPECT_FALSE(s.warning->activeSelf());
    EXPECT_EQ(s.checker->failedAttempts, 0);
    EXPECT_TRUE(s.connected());
}

TEST(InternetCheckerTest, SlowAnswersCountAsMissingOnlyOutsideTheMenu) {
    struct Case {
        int scene;
        int ms;
        bool warned;
    };
    for (Case c :
         {Case{3, 200, false}, Case{3, 201, true}, Case{0, 201, false}, Case{0, 5000, false}}) {
        SCOPED_TRACE(std::to_string(c.scene) + "/" + std::to_string(c.ms));
        ProbeScene s(c.scene);
        s.device->pingResult = c.ms;
        s.runFor(2.1f);
        EXPECT_EQ(s.warning->activeSelf(), c.warned);
        EXPECT_EQ(s.connected(), !c.warned);
    }
}

TEST(InternetCheckerTest, AProbeWithoutAnswerIsAnOfflineVerdict) {
    ProbeScene s(3);
    s.device->pingResult = std::nullopt;
    s.runFor(2.1f);
    EXPECT_TRUE(s.warning->activeSelf());
    EXPECT_EQ(s.checker->failedAttempts, 1);
    s.device->pingResult = 30;
    s.runFor(2.0f);
    EXPECT_FALSE(s.warning->activeSelf());
    EXPECT_EQ(s.checker->failedAttempts, 0);
}

TEST(InternetCheckerTest, AnUnansweredProbeEndsAfterFiveSecondsWhenNoCheckFollows) {
    auto d = std::make_unique<SilentDevice>();
    SilentDevice* silent = d.get();
    ProbeScene s(3, std::move(d));
    s.runFor(2.05f);
    ASSERT_EQ(silent->pings, 1);
    // Later checks replace the probe and its clock, so no verdict comes while they keep coming.
    s.runFor(6.0f);
    EXPECT_FALSE(s.warning->activeSelf());
    EXPECT_TRUE(s.checker->probeInFlight());
    s.checker->checkInterval = 60.0f;
    s.runFor(2.0f);  // one more check, then none for a minute
    s.runFor(4.9f);
    EXPECT_FALSE(s.warning->activeSelf());
    s.runFor(0.2f);
    EXPECT_TRUE(s.warning->activeSelf());
    EXPECT_FALSE(s.checker->probeInFlight());
}

TEST(InternetCheckerTest, TheOnlineFocusCheckHearsWhenTheConnectionGoesAndComes) {
    ProbeScene s(1);
    std::vector<std::string> heard;
    GameObject& focus = s.app.createObject("FocusCheck");
    backend::setConnectionListener(
        s.app, focus, [&] { heard.emplace_back("away"); }, [&] { heard.emplace_back("back"); });
    s.device->reachable = false;
    s.runFor(2.1f);
    s.device->reachable = true;
    s.runFor(2.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"away", "back"}));
    s.app.destroy(focus);
    s.device->reachable = false;
    s.runFor(2.0f);
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace tiltaro::testing
