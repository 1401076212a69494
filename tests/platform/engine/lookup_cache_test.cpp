// The engine remembers look-ups that run every frame (active in the hierarchy, getComponent, the
// components a frame pass visits); each must see a change made after it was remembered.
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace tiltaro::testing {
namespace {

// Two distinct types without hooks, so a look-up can miss one while the other is present.
struct Marker : Component {};
struct OtherMarker : Component {};

// Counts its updates and fixed updates; `onUpdate` runs inside update.
struct Counter : Component {
    int updates = 0;
    int fixedUpdates = 0;
    std::function<void()> onUpdate;
    void update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void fixedUpdate() override { ++fixedUpdates; }
};

using Lookups = EngineFixture;

// The queries between the changes give the engine an answer to remember, which the next setActive
// or setParent has to invalidate for the whole subtree below it.
TEST_F(Lookups, ActiveInHierarchyFollowsEveryAncestorAndReparenting) {
    GameObject& root = app.createObject("root");
    GameObject& mid = app.createObject("mid", "Untagged", &root);
    GameObject& leaf = app.createObject("leaf", "Untagged", &mid);
    GameObject& other = app.createObject("other");
    EXPECT_TRUE(leaf.activeInHierarchy());

    root.setActive(false);
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());
    // The leaf's own flag goes off while the root is already off, so turning the root back on must
    // bring back mid but not leaf.
    leaf.setActive(false);
    root.setActive(true);
    EXPECT_TRUE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy()) << "its own flag is still off";
    leaf.setActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());

    other.setActive(false);
    mid.setParent(&other);
    EXPECT_FALSE(leaf.activeInHierarchy()) << "moved under an inactive object";
    mid.setParent(nullptr);
    EXPECT_TRUE(leaf.activeInHierarchy());
}

// The flags of the whole subtree have to change before the hooks run; otherwise a parent's hook
// would still read the child's old state.
TEST_F(Lookups, HooksOfADeactivatedParentSeeTheWholeSubtreeInactive) {
    GameObject& parent = app.createObject("parent");
    GameObject& child = app.createObject("child", "Untagged", &parent);
    struct Probe : Component {
        GameObject* watched = nullptr;
        std::vector<bool> seen;
        void onDisable() override {
            if (watched) seen.push_back(watched->activeInHierarchy());
        }
        void onEnable() override {
            if (watched) seen.push_back(watched->activeInHierarchy());
        }
    };
    auto& probe = parent.addComponent<Probe>();
    probe.watched = &child;
    app.flushPending();
    parent.setActive(false);
    parent.setActive(true);
    // The first entry comes from the enable hook during flushPending, the other two from switching
    // the parent off and on.
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, false, true}));
    probe.watched = nullptr;  // the child goes first when the context closes
}

TEST_F(Lookups, GetComponentSeesComponentsAddedLaterAndNeverADestroyedOne) {
    GameObject& o = app.createObject("o");
    // This miss comes before the add on purpose: if it stayed remembered, the next look-up would
    // still return null.
    EXPECT_EQ(o.getComponent<Marker>(), nullptr);
    auto& marker = o.addComponent<Marker>();
    EXPECT_EQ(o.getComponent<Marker>(), &marker) << "a remembered miss is forgotten on add";
    o.addComponent<Marker>();
    EXPECT_EQ(o.getComponent<Marker>(), &marker) << "still the first of its type";
    // Asking for the base type matches derived components too, and gives the first one added.
    EXPECT_EQ(o.getComponent<Component>(), &marker);
    EXPECT_EQ(o.getComponent<OtherMarker>(), nullptr);

    // Components are destroyed last first: the looker's destroy hook runs after Marker's.
    struct Looker : Component {
        Marker** seen = nullptr;
        void onDestroy() override { *seen = gameObject().getComponent<Marker>(); }
    };
    GameObject& p = app.createObject("p");
    // A non-null start value that is never dereferenced: the final check for null passes only if
    // the hook ran and stored its result.
    Marker* seen = reinterpret_cast<Marker*>(1);
    // The order of the two adds matters. Looker goes in first and is therefore destroyed second,
    // when Marker is already gone.
    p.addComponent<Looker>().seen = &seen;
    p.addComponent<Marker>();
    app.flushPending();
    // Besides checking the set-up, this look-up makes the engine remember a hit that destruction
    // then has to drop.
    ASSERT_NE(p.getComponent<Marker>(), nullptr);
    app.destroy(p);
    EXPECT_EQ(seen, nullptr);
}

// The three objects are created in the order in which the pass should visit them, so `first` can
// switch the other two before their turn comes. The counts show whether the pass tests liveness at
// each visit or relies on a state taken at its start.
TEST_F(Lookups, AFramePassReachesWhatAnEarlierHookActivatesOrEnablesAndSkipsWhatItTurnsOff) {
    GameObject& switcher = app.createObject("switcher");
    auto& first = switcher.addComponent<Counter>();
    GameObject& target = app.createObject("target");
    auto& second = target.addComponent<Counter>();
    GameObject& late = app.createObject("late");
    auto& third = late.addComponent<Counter>();
    frames(1);
    ASSERT_EQ(second.updates, 1);

    target.setActive(false);
    third.setEnabled(false);
    frames(1);
    EXPECT_EQ(second.updates, 1);
    EXPECT_EQ(third.updates, 1);

    // The lambdas capture locals of this test by reference, so frames may run with them only while
    // the test body is active.
    first.onUpdate = [&] {
        target.setActive(true);
        third.setEnabled(true);
    };
    frames(1);
    EXPECT_EQ(second.updates, 2) << "activated by an earlier component in the same pass";
    EXPECT_EQ(third.updates, 2) << "enabled by an earlier component in the same pass";

    first.onUpdate = [&] {
        target.setActive(false);
        third.setEnabled(false);
    };
    frames(1);
    EXPECT_EQ(second.updates, 2);
    EXPECT_EQ(third.updates, 2);
    // Target was live at the start of the first and the fourth frame. In the third it was
    // activated only during update, after the fixed steps had run, so that frame adds nothing.
    EXPECT_EQ(second.fixedUpdates, 2) << "fixed steps ran before the update turned it off";

    first.onUpdate = nullptr;
    target.setActive(true);
    // Created after several passes have run, so the remembered list of components to visit has to
    // take it in: two frames, two updates.
    GameObject& added = app.createObject("added");
    auto& fourth = added.addComponent<Counter>();
    frames(2);
    EXPECT_EQ(second.updates, 4);
    EXPECT_EQ(fourth.updates, 2);
}

// The frame loop calls only the hooks a class overrides, told from its type; overrides inherited
// from a base in between, and overrides that call the base, count.
struct LateOnly : Component {
    int lates = 0;
    void lateUpdate() override { ++lates; }
};
struct CountingBase : Component {
    int updates = 0;
    void update() override { ++updates; }
};
struct InheritsUpdate : CountingBase {};
// Overrides update and calls the base version as well, so both counters must rise by one per
// frame; a hook called twice would show up as 6 instead of 3.
struct ExtendsUpdate : CountingBase {
    int own = 0;
    void update() override {
        CountingBase::update();
        ++own;
    }
};

TEST_F(Lookups, EveryOverriddenFrameHookIsCalledWhereverItIsDeclared) {
    GameObject& o = app.createObject("o");
    auto& late = o.addComponent<LateOnly>();
    auto& inherited = o.addComponent<InheritsUpdate>();
    auto& extended = o.addComponent<ExtendsUpdate>();
    frames(3);
    EXPECT_EQ(late.lates, 3);
    EXPECT_EQ(inherited.updates, 3);
    EXPECT_EQ(extended.updates, 3);
    EXPECT_EQ(extended.own, 3);
}

// Covers both ways of not being live, an inactive object and a disabled component. Both are
// switched off before the first frame, so start has to wait until they are switched on.
TEST_F(Lookups, ComponentsThatBecomeLiveLaterStartBeforeTheirFirstUpdate) {
    GameObject& sleeper = app.createObject("sleeper");
    struct Starter : Counter {
        int starts = 0;
        // Starts at -1 so that a start that never ran can't be mistaken for one that ran before
        // any update, which records 0.
        int updatesAtStart = -1;
        void start() override {
            ++starts;
            updatesAtStart = updates;
        }
    };
    auto& s = sleeper.addComponent<Starter>();
    auto& disabled = app.createObject("disabled").addComponent<Starter>();
    sleeper.setActive(false);
    disabled.setEnabled(false);
    frames(5);
    EXPECT_EQ(s.starts, 0);
    sleeper.setActive(true);
    disabled.setEnabled(true);
    // Two frames give two updates, so start shares a frame with the first update instead of using
    // one up.
    frames(2);
    EXPECT_EQ(s.starts, 1);
    EXPECT_EQ(s.updatesAtStart, 0);
    EXPECT_EQ(s.updates, 2);
    EXPECT_EQ(disabled.starts, 1);
    EXPECT_EQ(disabled.updates, 2);
}

}  // namespace
}  // namespace tiltaro::testing
