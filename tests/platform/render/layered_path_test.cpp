// The layered path draws what the plain path draws, within rounding, frame after frame of a desk
// scene whose camera shakes and whose classroom changes: a stale backdrop layer or kept sprite
// would show as a whole region of wrong pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include "platform/render/sdl/HeadlessRenderer.h"

namespace tiltaro {
namespace {

namespace fs = std::filesystem;

// SDL allocates the surface, so it has to be released by SDL; the default deleter of unique_ptr
// would call delete on it.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// An image whose colour (and alpha) at each pixel comes from f(x, y) as 0xAARRGGBB.
void writeImage(const fs::path& path, int w, int h, const std::function<Uint32(int, int)>& f) {
    // The pitch is the row length in bytes and may exceed w * 4, so the row address is worked out
    // on a byte pointer before the cast to 32-bit pixels.
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // ASSERT macros return from the function they stand in, which is why this one returns void.
    // The caller carries on after such a failure.
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                      static_cast<std::ptrdiff_t>(y) * s->pitch)[x] = f(x, y);
    fs::create_directories(path.parent_path());
    ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0) << IMG_GetError();
}

// Arguments must lie in 0 to 255, or they spill into the neighbouring channel. The cast comes
// before the shift because an alpha of 255 moved up 24 bits does not fit a signed int. For
// example, argb(128, 40, 90, 160) gives 0x80285AA0.
Uint32 argb(int a, int r, int g, int b) {
    return static_cast<Uint32>(a) << 24 | static_cast<Uint32>(r) << 16 |
           static_cast<Uint32>(g) << 8 | static_cast<Uint32>(b);
}

// How far apart two pictures are. The mean catches a slight shift over the whole picture, the
// share catches a region that is plainly wrong.
struct Difference {
    double mean = 0;      // of the largest channel difference per pixel
    double farShare = 0;  // share of pixels more than 8 levels apart
};

// SetUp paints the images into a temporary folder, scene builds the draw list for a frame, draw
// renders it and reads the picture back, and compare measures two such pictures. The images are
// generated, so the test needs no game art.
class LayeredPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("tiltaro-layered-" + std::to_string(::getpid()));
        const fs::path images = dir / "images";
        // Classrooms: opaque stripes with a few half-transparent pixels, like painted art.
        writeImage(images / "desks/class1.png", 64, 96, [](int x, int y) {
            // Pixels on every 29th diagonal are half transparent, so the camera background shows
            // through them, and a backdrop layer that blended it differently would differ from the
            // plain path.
            return argb((x + y) % 29 == 0 ? 128 : 255, 40 + (x * 3) % 120, 90 + (y * 5) % 100, 160);
        });
        writeImage(images / "desks/class2.png", 64, 96, [](int x, int y) {
            return argb(255, 200, 60 + (x * y) % 90, 40 + (y * 7) % 60);
        });
        // The desk: a soft-edged board with grain.
        writeImage(images / "desks/desk1.png", 48, 80, [](int x, int y) {
            // Distance to the nearest border: the outermost ring is clear, the next one has alpha
            // 120, the rest is opaque. Pixel (1, 40) has edge 1 and so gets 120.
            const int edge = std::min({x, y, 47 - x, 79 - y});
            const int a = edge == 0 ? 0 : edge == 1 ? 120 : 255;
            return argb(a, 180 + (y % 7) * 8, 120 + (x % 5) * 10, 60);
        });
        // A hand: a disc with a soft rim.
        writeImage(images / "hands/Hand1.png", 40, 40, [](int x, int y) {
            const float d = std::hypot(x - 19.5f, y - 19.5f);
            const int a = d < 16 ? 255 : d < 19 ? 140 : 0;
            return argb(a, 230, 170 + x * 2, 140 + y);
        });
        writeImage(images / "coin.png", 24, 24, [](int x, int y) {
            return argb(std::hypot(x - 11.5f, y - 11.5f) < 11 ? 255 : 0, 200, 200, x * 10);
        });
        writeImage(images / "ui/card.png", 48, 48, [](int x, int y) {
            const bool border = x < 8 || y < 8 || x >= 40 || y >= 40;
            return argb(border ? 255 : 200, border ? 30 : 250, border ? 30 : 240,
                        border ? 60 : 220);
        });
        // The green value climbs by 4 with each row, so a fill cut or stretched at the wrong
        // height changes the colours.
        writeImage(images / "ui/meter.png", 8, 64,
                   [](int x, int y) { return argb(255, 250, y * 4, x * 30); });
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up does not fail the
        // test.
        fs::remove_all(dir, ec);
    }

    static DrawItem sprite(std::string image, Vec2 center, Vec2 size, int order,
                           float rotation = 0) {
        // The image name leaves out the images folder and the .png ending that SetUp wrote:
        // desks/desk1 stands for images/desks/desk1.png.
        DrawItem item;
        item.order = order;
        item.sprite.image = std::move(image);
        item.sprite.center = center;
        item.sprite.size = size;
        item.sprite.rotation = rotation;
        return item;
    }

    // The desk scene of frame i: a shake in frames 3 to 5, the second classroom from frame 7; the
    // coin and the keeper move in a four-frame loop.
    static DrawList scene(int frame) {
        // Frames 2 and 6 both give step 2 and share camera, classroom and interface, so their
        // scenes are identical. The exact comparison at the end of the test depends on this.
        const int step = frame % 4;
        DrawList list;
        list.camera.orthographicSize = 8.0f;
        list.camera.background = Color::rgb(0x1B1B2F);
        // One entry for each of the ten frames; drawing more frames would read past the end of the
        // array.
        const float shake[] = {0, 0, 0, 0.05f, -0.05f, 0.05f, 0, 0, 0, 0};
        list.camera.position = {shake[frame], -0.175f};
        const std::string room = frame >= 7 ? "2" : "1";
        list.world.push_back(sprite("desks/class" + room, {0, -0.175f}, {9.6f, 16.4f}, -20));
        list.world.push_back(sprite("desks/desk1", {0, -0.175f}, {7.3f, 13.1f}, -10));
        list.world.push_back(sprite("hands/Hand1", {-1.75f, 4.65f}, {2.5f, 2.7f}, 4, 180.0f));
        list.world.push_back(
            sprite("hands/Hand1", {0.3f, -4.2f}, {0.42f, 1.25f}, 5, 33.0f + step * 4));
        list.world.push_back(
            sprite("coin", {0.4f + step * 0.13f, -1.0f + step * 0.21f}, {0.5f, 0.5f}, 6));
        DrawItem aim;
        aim.kind = DrawItem::Kind::Line;
        aim.order = 8;
        aim.line = {{0.4f, -1.0f}, {-0.2f, 1.5f}, Color::red(), Color::blue(), 0.05f, 0.4f};
        list.world.push_back(aim);

        // The interface changes after the classroom does: the score at frame 8, the card's colour
        // and the meter's fill at frame 9. A mismatch that begins at one of these frames points to
        // what was kept too long.
        DrawItem card = sprite("ui/card", {200, 210}, {350, 104}, 0);
        card.sprite.sliceBorder = 12.0f;
        card.sprite.color =
            frame >= 9 ? Color::rgb(0x2EC4B6, 0.8f) : Color::white().withAlpha(0.94f);
        list.ui.push_back(card);
        DrawItem meter = sprite("ui/meter", {40, 800}, {44, 560}, 0);
        meter.sprite.fillAmount = frame >= 9 ? 0.6f : 0.37f;
        meter.sprite.fillVertical = true;
        list.ui.push_back(meter);
        DrawItem score;
        score.kind = DrawItem::Kind::Text;
        score.text.text = frame >= 8 ? "1-0" : "0-0";
        score.text.size = 52;
        score.text.center = {450, 212};
        score.text.box = {170, 68};
        score.text.outline = true;
        list.ui.push_back(score);
        return list;
    }

    // Takes the picture through a saved PNG and converts it to RGBA32, the four-byte layout
    // compare expects. A failed load gives a null surface, which the caller must check.
    Surface draw(IRenderer& r, const DrawList& list, const std::string& name) {
        r.render(list);
        const std::string path = (dir / (name + ".png")).string();
        EXPECT_TRUE(r.saveScreenshot(path));
        Surface loaded(IMG_Load(path.c_str()));
        return Surface(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)
                              : nullptr);
    }

    // Both surfaces must be non-null, equal in size and in RGBA32, as only the first one's size
    // bounds the loops.
    static Difference compare(SDL_Surface* a, SDL_Surface* b) {
        Difference d;
        long far = 0;
        for (std::ptrdiff_t y = 0; y < a->h; ++y)
            for (std::ptrdiff_t x = 0; x < a->w; ++x) {
                const Uint8* p = static_cast<Uint8*>(a->pixels) + y * a->pitch + x * 4;
                const Uint8* q = static_cast<Uint8*>(b->pixels) + y * b->pitch + x * 4;
                int m = 0;
                // Alpha is left out. Pixels (200, 100, 50) and (203, 90, 50) differ by 3, 10 and
                // 0, so m is 10: it adds 10 to the sum and, being over 8, counts as far apart.
                for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(p[c] - q[c]));
                d.mean += m;
                far += m > 8;
            }
        const double n = static_cast<double>(a->w) * a->h;
        d.mean /= n;
        d.farShare = far / n;
        return d;
    }

    fs::path dir;
    Log log;
};

TEST_F(LayeredPathTest, MatchesThePlainPathThroughAShakeAndAClassroomChange) {
    // Both renderers live through all ten frames, so whatever the layered one keeps from earlier
    // frames is put to the test. Creating them inside the loop would hide stale layers.
    auto plain = makeSoftwareRenderer(180, 320, dir.string(), log, false);
    auto layered = makeSoftwareRenderer(180, 320, dir.string(), log, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(layered, nullptr);
    std::vector<Surface> frames;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const DrawList list = scene(i);
        Surface p = draw(*plain, list, "plain" + std::to_string(i));
        Surface l = draw(*layered, list, "layered" + std::to_string(i));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(l, nullptr);
        const Difference d = compare(p.get(), l.get());
        // Rounding may move a pixel by a level or so. Of the 57,600 pixels in a 180 by 320
        // picture, fewer than 576 may differ by more than 8 levels.
        EXPECT_LT(d.mean, 1.0);
        EXPECT_LT(d.farShare, 0.01);
        // Only the layered pictures are kept, for the checks after the loop. The move empties l,
        // so it has to come after the comparison.
        frames.push_back(std::move(l));
    }
    // A look seen before comes back exactly: the camera back in the centre after the shake.
    EXPECT_EQ(compare(frames[2].get(), frames[6].get()).mean, 0.0);
    // Guards the test itself: if the new classroom barely altered the picture, a stale backdrop
    // could pass the limits above.
    EXPECT_GT(compare(frames[6].get(), frames[7].get()).farShare, 0.1) << "the classroom changed";
}

}  // namespace
}  // namespace tiltaro
