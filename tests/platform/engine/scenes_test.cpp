/*
 * Checks how scenes are built, replaced and searched, and that each app context keeps its own
 * instances and services. The fixture registers a menu scene and a match scene, whose builders run
 * when loadScene is called. Recorder components write their hooks to the journal `j`, which shows
 * the order of awake, enable, start and destruction. Outside a frame a load takes effect at once;
 * inside one it waits for the frame's end.
 */
#include "EngineFixture.h"

namespace tiltaro::testing {
namespace {

struct Scenes : EngineFixture {
    int wiredValue = 0;
    Scenes() {
        app.registerScene(0, "menu", [this](AppContext& a) {
            auto& keep = a.createObject("Keeper", "persistent");
            keep.addComponent<Recorder>(&j, "keep");
            a.dontDestroyOnLoad(keep);
            auto& m = a.createObject("Menu", "menu");
            m.addComponent<Recorder>(&j, "menu");
            auto& child = a.createObject("MenuChild", "menu", &m);
            child.addComponent<Recorder>(&j, "child");
            // Shares the menu tag but is inactive, so a search by tag has to return two objects
            // out of three.
            auto& hidden = a.createObject("Hidden", "menu");
            hidden.setActive(false);
        });
        app.registerScene(1, "match", [this](AppContext& a) {
            // Copies its value out in awake. If awake ran inside addComponent, `out` would still
            // be null and the value 0.
            struct Wired : Component {
                int* out = nullptr;
                int value = 0;
                void awake() override { *out = value; }
            };
            auto& w = a.createObject("Match").addComponent<Wired>();
            w.out = &wiredValue;
            w.value = 42;  // set by the builder after adding: awake must see it
        });
    }
};

TEST_F(Scenes, BuildWakesAfterWiringAndStartsBeforeTheFirstUpdate) {
    app.loadScene(0);
    // All awakes come before the first enable, so an enable hook can count on every object of the
    // new scene being awake. Start is missing here because it waits for the first frame.
    EXPECT_EQ(j, (std::vector<std::string>{"keep:awake", "menu:awake", "child:awake", "keep:enable",
                                           "menu:enable", "child:enable"}));
    j.clear();
    frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"keep:start", "menu:start", "child:start"}));
    app.loadScene(1);
    EXPECT_EQ(wiredValue, 42);
}

TEST_F(Scenes, LoadDestroysThePreviousSceneButKeepsSurvivors) {
    app.loadScene(0);
    frames(1);
    j.clear();
    GameObject* keeper = app.find("Keeper");
    ASSERT_NE(keeper, nullptr);
    // The token expires with its object, so the test can tell that Menu is gone without touching a
    // dangling pointer.
    auto token = app.find("Menu")->lifeToken();

    app.loadScene(1);
    EXPECT_EQ(app.activeSceneIndex(), 1);
    EXPECT_EQ(app.activeSceneName(), "match");
    EXPECT_TRUE(token.expired());
    EXPECT_EQ(app.find("Keeper"), keeper);
    EXPECT_EQ(app.find("Menu"), nullptr);
    // Children go before their parents.
    EXPECT_EQ(j, (std::vector<std::string>{"child:disable", "child:destroy", "menu:disable",
                                           "menu:destroy"}));
}

TEST_F(Scenes, LoadRequestedDuringAFrameHappensAtItsEnd) {
    app.loadScene(0);
    struct Loader : Component {
        bool* sawSceneChange = nullptr;
        void update() override {
            app().loadScene(1);
            *sawSceneChange = app().activeSceneIndex() != 0;
        }
    };
    // Starts as true so that the false expected below also proves that update ran.
    bool sawSceneChange = true;
    app.find("Menu")->addComponent<Loader>().sawSceneChange = &sawSceneChange;
    frames(1);
    EXPECT_FALSE(sawSceneChange);
    EXPECT_EQ(app.activeSceneIndex(), 1);
}

TEST_F(Scenes, LookupsFindActiveObjectsByTagAndName) {
    app.loadScene(0);
    EXPECT_EQ(app.findWithTag("menu")->name(), "Menu");
    EXPECT_EQ(app.findAllWithTag("menu").size(), 2u);  // the hidden one is not found
    EXPECT_EQ(app.find("Hidden"), nullptr);
    EXPECT_EQ(app.findWithTag("nothing"), nullptr);
    // MenuChild's own flag stays on; the search has to look at its state in the hierarchy.
    app.find("Menu")->setActive(false);
    EXPECT_EQ(app.find("MenuChild"), nullptr) << "a child of an inactive parent is inactive";
}

// A second context stands beside the fixture's one. The same component type is registered in both,
// and destroying the object in one must clear only that context's entry.
TEST_F(Scenes, InstancesResolvePerContextAndClearOnDestroy) {
    AppContext other;
    other.log().setEcho(false);
    auto& mine = app.createObject("x").addComponent<Recorder>(nullptr, "x");
    app.setInstance(&mine);
    EXPECT_EQ(app.instance<Recorder>(), &mine);
    EXPECT_EQ(other.instance<Recorder>(), nullptr);
    auto& theirs = other.createObject("x").addComponent<Recorder>(nullptr, "x");
    other.setInstance(&theirs);
    EXPECT_EQ(app.instance<Recorder>(), &mine);
    EXPECT_EQ(other.instance<Recorder>(), &theirs);
    app.destroy(mine.gameObject());
    EXPECT_EQ(app.instance<Recorder>(), nullptr);
    EXPECT_EQ(other.instance<Recorder>(), &theirs);

    // Per-context values too.
    struct Counter {
        int n = 0;
    };
    // The first use of a service gives a default value, so the other context reads 0 after this
    // one was set to 3.
    app.service<Counter>().n = 3;
    EXPECT_EQ(other.service<Counter>().n, 0);
    EXPECT_EQ(app.service<Counter>().n, 3);
}

TEST_F(Scenes, ObjectsCreatedDuringAnUpdateWakeAndStartSafely) {
    struct Spawner : Component {
        std::vector<std::string>* j = nullptr;
        int spawned = 0;
        void update() override {
            // Creates objects while the update pass is running, one in each of the first three
            // frames. The five frames leave time for the last of them to wake and start.
            if (spawned++ < 3) app().createObject("spawn").addComponent<Recorder>(j, "s");
        }
    };
    auto& s = app.createObject("spawner").addComponent<Spawner>();
    s.j = &j;
    frames(5);
    EXPECT_EQ(std::count(j.begin(), j.end(), "s:awake"), 3);
    EXPECT_EQ(std::count(j.begin(), j.end(), "s:start"), 3);
}

}  // namespace
}  // namespace tiltaro::testing
