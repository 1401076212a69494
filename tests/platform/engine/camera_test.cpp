/*
 * Checks the camera's mapping between window pixels and world units in both directions, and which
 * camera the app reports as the main one. The table cases use fixed points on one upright screen,
 * while the screen-shape test goes through the UI's reference space. Both put the camera at y = 1,
 * so a mapping that ignored its position would miss the expected values.
 */
#include "platform/render/Camera.h"

#include "EngineFixture.h"

namespace tiltaro::testing {
namespace {

struct CameraCase {
    const char* what;
    float rotation;
    Vec2 screen;
    Vec2 world;
};

class CameraMapping : public EngineFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraMapping, ScreenToWorldAndBack) {
    const CameraCase& c = GetParam();
    auto& o = app.createObject("Main Camera");
    o.transform().localPosition = {0.0f, 1.0f, -10.0f};
    o.transform().localRotation = c.rotation;
    auto& cam = o.addComponent<Camera>();
    cam.orthographicSize = 6.0f;
    frames(1);  // 900 x 1600 headless screen
    Vec3 w = cam.screenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f) << c.what;
    EXPECT_NEAR(w.y, c.world.y, 1e-4f) << c.what;
    Vec2 back = cam.worldToScreenPoint(c.world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f) << c.what;
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f) << c.what;
}

// At size 6 the 1600 pixels of height span 12 units, so half the width is 6 * 900 / 1600 = 3.375.
// Screen y grows downwards: y = 0 maps to 1 + 6 = 7 and y = 1600 to 1 - 6 = -5. A half turn
// mirrors both axes around the camera, so y = 0 then gives -5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraMapping,
    ::testing::Values(CameraCase{"centre", 0, {450, 800}, {0, 1}},
                      CameraCase{"top edge", 0, {450, 0}, {0, 7}},
                      CameraCase{"bottom right", 0, {900, 1600}, {3.375f, -5}},
                      CameraCase{"turned: top edge is below", 180, {450, 0}, {0, -5}},
                      CameraCase{"turned: left is right", 180, {0, 800}, {3.375f, 1}}));

// The UI is fitted to the 900 x 1600 reference; the world follows it, so a world point lies under
// the same spot of the UI on a 9:16, a taller and a wider screen, and the camera's size holds for
// 9:16.
TEST_F(EngineFixture, AWorldPointLiesUnderTheSameSpotOfTheUiOnEveryScreenShape) {
    auto& o = app.createObject("Main Camera");
    o.transform().localPosition = {0.0f, 1.0f, -10.0f};
    auto& cam = o.addComponent<Camera>();
    cam.orthographicSize = 6.0f;
    frames(1);
    struct Size {
        int w, h;
    };
    for (Size size : {Size{900, 1600}, Size{1080, 2400}, Size{720, 1600}, Size{1600, 1200}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // No frame runs between this call and the checks, so the mapping has to use the new size
        // at once.
        app.device().setResolution(size.w, size.h, false);
        for (Vec2 world : {Vec2{0, 1}, Vec2{2.6f, 4.55f}, Vec2{-2.6f, -4.9f}}) {
            const Vec2 ui = windowToReference(cam.worldToScreenPoint(world), size.w, size.h);
            // 800 / 6 is the number of reference pixels per world unit: world (2.6, 4.55) lands at
            // x = 450 + 346.67 and y = 800 - 473.33 for each size.
            EXPECT_NEAR(ui.x, 450.0f + world.x * 800.0f / 6.0f, 0.05f);
            EXPECT_NEAR(ui.y, 800.0f - (world.y - 1.0f) * 800.0f / 6.0f, 0.05f);
            const Vec3 back = cam.screenToWorldPoint(referenceToWindow(ui, size.w, size.h));
            EXPECT_NEAR(back.x, world.x, 1e-3f);
            EXPECT_NEAR(back.y, world.y, 1e-3f);
        }
    }
}

TEST_F(EngineFixture, MainCameraIsTheFirstCameraAndClearsOnDestroy) {
    auto& o = app.createObject("Main Camera");
    auto& cam = o.addComponent<Camera>();
    app.flushPending();
    EXPECT_EQ(app.mainCamera(), &cam);
    app.destroy(o);
    EXPECT_EQ(app.mainCamera(), nullptr);
}

}  // namespace
}  // namespace tiltaro::testing
