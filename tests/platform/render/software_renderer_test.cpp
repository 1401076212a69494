/*
 * Draws small scenes with the software renderer and checks pixels of the result against positions
 * and colours worked out by hand. The fixture writes a few tiny PNG images into a temporary
 * folder, from which the renderer loads them by name. A test fills a draw list and hands it to
 * draw(), which renders it, saves a screenshot and loads that PNG again; pixel() and near() then
 * sample the returned surface. World items are placed through the camera, UI items in a 900 x 1600
 * reference area. Messages the renderer leaves in the shared log are checked too.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include "platform/render/sdl/HeadlessRenderer.h"

namespace tiltaro {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface makeImage(int w, int h) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
}

void setPixel(SDL_Surface* s, int x, int y, Rgb c) {
    // The pitch is the row length in bytes, padding included, so the row is found on a byte
    // pointer before indexing in pixels. With a pitch of 32, pixel (3, 2) starts at byte 2 * 32 +
    // 3 * 4 = 76.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
    row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                         static_cast<Uint8>(c.b), 255);
}

// Needs a 32-bit surface, as draw() returns, and coordinates inside it, since bounds are not
// checked.
Rgb pixel(SDL_Surface* s, int x, int y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
    Uint8 r, g, b, a;
    SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
    return {r, g, b};
}

// One channel too far off is enough to fail. With the default of 40, (255, 128, 128) matches (255,
// 150, 100) but not pure red, which is 128 away in green and blue.
bool near(Rgb a, Rgb b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0}, kMagenta{255, 0, 255};

// A resource folder with images written for the test, and a software renderer over it.
class SoftwareRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // Process id and counter together give each test its own folder, also when several test
        // processes run at once.
        dir = fs::temp_directory_path() /
              ("tiltaro-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir / "images" / "ui");
        // Left half red, right half blue: shows where the image's left went.
        Surface halves = makeImage(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) setPixel(halves.get(), x, y, x < 4 ? kRed : kBlue);
        save(halves.get(), "halves");
        // Top half red, bottom half blue.
        Surface topBottom = makeImage(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) setPixel(topBottom.get(), x, y, y < 4 ? kRed : kBlue);
        save(topBottom.get(), "topbottom");
        // A 4 px red frame round a blue centre, for 9-slicing.
        Surface frame = makeImage(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                setPixel(frame.get(), x, y, (x < 4 || y < 4 || x >= 12 || y >= 12) ? kRed : kBlue);
        save(frame.get(), "ui/frame");
    }

    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The name is relative to images and has no extension, the form sprites use too: ui/frame
    // becomes images/ui/frame.png. A failed ASSERT leaves only this helper; the test is marked
    // failed but the caller carries on.
    void save(SDL_Surface* s, const std::string& name) {
        ASSERT_EQ(IMG_SavePNG(s, (dir / "images" / (name + ".png")).c_str()), 0) << IMG_GetError();
    }

    std::unique_ptr<IRenderer> renderer(int w, int h) {
        auto r = makeSoftwareRenderer(w, h, dir.string(), log);
        EXPECT_NE(r, nullptr);
        return r;
    }

    // Renders the list and reads the frame back through a screenshot.
    Surface draw(IRenderer& r, const DrawList& list) {
        r.render(list);
        // Later calls overwrite this file, but a surface returned earlier is a copy in memory and
        // stays valid.
        std::string path = (dir / "frame.png").string();
        EXPECT_TRUE(r.saveScreenshot(path));
        Surface loaded(IMG_Load(path.c_str()));
        EXPECT_NE(loaded, nullptr);
        if (!loaded) return nullptr;
        // A loaded PNG may have another layout, such as 24 bits without alpha, while pixel() reads
        // 32-bit values.
        return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }

    // orthographicSize is half the visible height in world units: 8 in a window 160 px high gives
    // 160 / 16 = 10 px per unit.
    static DrawList blackScene(float orthographicSize) {
        DrawList list;
        list.camera.orthographicSize = orthographicSize;
        list.camera.background = Color::black();
        return list;
    }

    // Colour, flip, fill and slicing keep their defaults until a test changes them. An empty image
    // name draws a plain rectangle, white by default.
    static DrawItem sprite(std::string image, Vec2 center, Vec2 size, float rotation = 0.0f) {
        DrawItem item;
        item.kind = DrawItem::Kind::Sprite;
        item.sprite.image = std::move(image);
        item.sprite.center = center;
        item.sprite.size = size;
        item.sprite.rotation = rotation;
        return item;
    }

    fs::path dir;
    Log log;
};

// A 90 x 160 window with half-height 8 shows 10 px per world unit around (45, 80).
struct CameraCase {
    const char* name;
    Vec2 cameraPosition;
    float cameraRotation;
    float spriteRotation;
    bool flipX;
    int centerX, centerY;                // where the sprite at world (2, 3) lands
    Rgb topLeft, topRight, bottomRight;  // its quadrants on screen
};

// The sprite is 10 px square, so samples 3 px from its centre on both axes lie inside a quadrant
// and samples 8 px away lie outside. World y points up and screen y down, which puts (2, 3) at x
// 45 + 20 = 65, y 80 - 30 = 50. A camera one unit to the right shifts that 10 px left to 55; a
// camera turned 180 degrees mirrors it through (45, 80) to (25, 110). One renderer draws all
// cases, so no state may carry over between frames.
TEST_F(SoftwareRendererTest, WorldSpritesLandWhereTheCameraSeesThem) {
    const CameraCase cases[] = {
        {"plain", {0, 0}, 0, 0, false, 65, 50, kRed, kBlue, kBlue},
        {"camera shaken right", {1, 0}, 0, 0, false, 55, 50, kRed, kBlue, kBlue},
        {"camera turned 180", {0, 0}, 180, 0, false, 25, 110, kBlue, kRed, kRed},
        {"sprite turned 90 ccw", {0, 0}, 0, 90, false, 65, 50, kBlue, kBlue, kRed},
        {"sprite flipped", {0, 0}, 0, 0, true, 65, 50, kBlue, kRed, kRed},
    };
    auto r = renderer(90, 160);
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = blackScene(8.0f);
        list.camera.position = c.cameraPosition;
        list.camera.rotation = c.cameraRotation;
        DrawItem item = sprite("halves", {2, 3}, {1, 1}, c.spriteRotation);
        item.sprite.flipX = c.flipX;
        list.world.push_back(item);
        Surface frame = draw(*r, list);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(near(pixel(frame.get(), c.centerX - 3, c.centerY - 3), c.topLeft));
        EXPECT_TRUE(near(pixel(frame.get(), c.centerX + 3, c.centerY - 3), c.topRight));
        EXPECT_TRUE(near(pixel(frame.get(), c.centerX + 3, c.centerY + 3), c.bottomRight));
        // Outside the 10 x 10 px square nothing was drawn.
        EXPECT_TRUE(near(pixel(frame.get(), c.centerX - 8, c.centerY), kBlack));
        EXPECT_TRUE(near(pixel(frame.get(), c.centerX, c.centerY + 8), kBlack));
    }
}

TEST_F(SoftwareRendererTest, VisibleWidthFollowsTheAspect) {
    // A wide window keeps 10 px per unit vertically and shows more of the world sideways.
    auto r = renderer(320, 160);
    DrawList list = blackScene(8.0f);
    // Ten units right of the centre is x 160 + 100 = 260. The square ends 5 px further at 265, so
    // 268 shows background.
    list.world.push_back(sprite("", {10, 0}, {1, 1}));
    Surface frame = draw(*r, list);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixel(frame.get(), 260, 80), {255, 255, 255}));
    EXPECT_TRUE(near(pixel(frame.get(), 268, 80), kBlack));
}

TEST_F(SoftwareRendererTest, TintAndAlphaModulateTheImage) {
    auto r = renderer(90, 160);
    DrawList list = blackScene(8.0f);
    DrawItem plain = sprite("", {0, 0}, {16, 16});
    plain.sprite.color = Color::rgb(0xFFFFFF);
    // The sprite spans x 35 to 55 with its red half on the left, so x 40 shows red at half alpha
    // over the white square: green and blue become 255 * 0.5, about 128.
    DrawItem tinted = sprite("halves", {0, 0}, {2, 2});
    tinted.sprite.color = Color{1, 1, 1, 0.5f};
    list.world = {plain, tinted};
    Surface frame = draw(*r, list);
    ASSERT_NE(frame, nullptr);
    // Half red over white.
    EXPECT_TRUE(near(pixel(frame.get(), 40, 80), {255, 128, 128}));
    EXPECT_TRUE(near(pixel(frame.get(), 10, 10), {255, 255, 255}));
}

TEST_F(SoftwareRendererTest, DrawOrderIsListOrder) {
    auto r = renderer(90, 160);
    DrawList list = blackScene(8.0f);
    DrawItem first = sprite("", {0, 0}, {2, 2});
    first.sprite.color = Color::red();
    DrawItem second = sprite("", {0, 0}, {2, 2});
    second.sprite.color = Color::blue();
    list.world = {first, second};
    Surface frame = draw(*r, list);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixel(frame.get(), 45, 80), kBlue));
}

TEST_F(SoftwareRendererTest, MissingImageDrawsCheckerAndLogsOnce) {
    auto r = renderer(90, 160);
    DrawList list = blackScene(8.0f);
    list.world.push_back(sprite("hands/NoSuchHand", {0, 0}, {4, 4}));
    // This result is dropped: the call makes the missing image come up in two frames, which must
    // still give one report.
    draw(*r, list);
    Surface frame = draw(*r, list);
    ASSERT_NE(frame, nullptr);
    int magenta = 0, black = 0;
    // The sprite covers x 25 to 65 and y 60 to 100; staying one pixel inside gives 38 x 38 = 1444
    // samples. The background is black as well, so the black count means something only together
    // with the magenta one.
    for (int y = 61; y < 99; ++y)
        for (int x = 26; x < 64; ++x) {
            Rgb c = pixel(frame.get(), x, y);
            magenta += near(c, kMagenta);
            black += near(c, kBlack);
        }
    EXPECT_GT(magenta, 300);
    EXPECT_GT(black, 300);
    int reports = 0;
    for (const LogLine& line : log.lines())
        reports += line.level == LogLevel::Error &&
                   line.text.find("hands/NoSuchHand") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// Images not drawn for ten seconds give their memory back and are read again when next drawn.
TEST_F(SoftwareRendererTest, ImagesUnusedForAWhileAreReadAgain) {
    auto r = renderer(90, 160);
    DrawList list = blackScene(8.0f);
    list.world.push_back(sprite("halves", {0, 0}, {4, 4}));
    Surface before = draw(*r, list);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(near(pixel(before.get(), 35, 80), kRed));

    // Replacing the file behind the renderer's back shows where the pixels come from: red means
    // the image already loaded, blue means the file was read again.
    Surface blue = makeImage(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) setPixel(blue.get(), x, y, kBlue);
    save(blue.get(), "halves");
    Surface soon = draw(*r, list);
    EXPECT_TRUE(near(pixel(soon.get(), 35, 80), kRed)) << "still the loaded image";
    // These frames leave the sprite out, so its image goes unused. At 60 frames a second 700 of
    // them are about 11.7 seconds, though the loop does not wait that long.
    for (int i = 0; i < 700; ++i) r->render(blackScene(8.0f));
    Surface later = draw(*r, list);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(near(pixel(later.get(), 35, 80), kBlue));
}

TEST_F(SoftwareRendererTest, NamesOutsideTheImageFolderAreRefused) {
    // The file really exists at ../secret/x.png as seen from images, so the logged refusal is
    // about the name and not about a missing file.
    fs::create_directories(dir / "secret");
    Surface s = makeImage(4, 4);
    ASSERT_EQ(IMG_SavePNG(s.get(), (dir / "secret" / "x.png").c_str()), 0);
    auto r = renderer(90, 160);
    DrawList list = blackScene(8.0f);
    list.world.push_back(sprite("../secret/x", {0, 0}, {4, 4}));
    Surface frame = draw(*r, list);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(log.contains("invalid image name"));
}

// 450 x 800 shows the reference at half size.
TEST_F(SoftwareRendererTest, UiFillCropsFromTheStartSide) {
    struct Case {
        const char* name;
        bool vertical;
        int litX, litY, darkX, darkY;
    } cases[] = {
        {"horizontal fills from the left", false, 130, 400, 320, 400},
        {"vertical fills from the bottom", true, 225, 520, 225, 280},
    };
    auto r = renderer(450, 800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = blackScene(8.0f);
        // On screen the bar is 300 px square, x 75 to 375 and y 250 to 550. Half filled it covers
        // x 75 to 225 or y 400 to 550, which leaves (320, 400) and (225, 280) black.
        DrawItem bar = sprite("topbottom", {450, 800}, {600, 600});
        bar.sprite.fillAmount = 0.5f;
        bar.sprite.fillVertical = c.vertical;
        list.ui.push_back(bar);
        Surface frame = draw(*r, list);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(near(pixel(frame.get(), c.litX, c.litY), kBlack));
        EXPECT_TRUE(near(pixel(frame.get(), c.darkX, c.darkY), kBlack));
    }
}

TEST_F(SoftwareRendererTest, NineSliceKeepsTheBorderThin) {
    auto r = renderer(450, 800);
    DrawList list = blackScene(8.0f);
    DrawItem panel = sprite("ui/frame", {450, 800}, {400, 400});
    panel.sprite.sliceBorder = 4.0f;
    list.ui.push_back(panel);
    Surface frame = draw(*r, list);
    ASSERT_NE(frame, nullptr);
    // The panel spans x 125..325 on screen with a 2 px border; stretched, the border would be 50
    // px.
    EXPECT_TRUE(near(pixel(frame.get(), 126, 400), kRed, 90));
    // The tolerance of 90 leaves room for blending near the thin border, yet cannot confuse the
    // colours: red and blue differ by 255 in two channels.
    EXPECT_TRUE(near(pixel(frame.get(), 135, 400), kBlue, 90));
    EXPECT_TRUE(near(pixel(frame.get(), 225, 301), kRed, 90));
    EXPECT_TRUE(near(pixel(frame.get(), 225, 310), kBlue, 90));
}

TEST_F(SoftwareRendererTest, UiIsLetterboxedOnWideWindows) {
    auto r = renderer(400, 160);  // reference scale 0.1, reference 90 px wide centred at 200
    DrawList list = blackScene(8.0f);
    // The scale is the smaller of 400 / 900 and 160 / 1600. The reference area then covers x 155
    // to 245, so 160 is inside while 150 and 250 show the scene background.
    DrawItem full = sprite("", {450, 800}, {900, 1600});
    full.sprite.color = Color::red();
    list.ui.push_back(full);
    Surface frame = draw(*r, list);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixel(frame.get(), 200, 80), kRed));
    EXPECT_TRUE(near(pixel(frame.get(), 160, 80), kRed));
    EXPECT_TRUE(near(pixel(frame.get(), 150, 80), kBlack));
    EXPECT_TRUE(near(pixel(frame.get(), 250, 80), kBlack));
}

TEST_F(SoftwareRendererTest, LineWidensAndBlendsTowardItsEnd) {
    auto r = renderer(180, 320);  // 20 px per unit
    DrawList list = blackScene(8.0f);
    DrawItem line;
    line.kind = DrawItem::Kind::Line;
    // On screen the line runs from x 30 to 150 along row 160 and widens from 4 to 40 px. Its end
    // cap has a radius of 20 px and so reaches x 170.
    line.line.from = {-3, 0};
    line.line.to = {3, 0};
    line.line.fromWidth = 0.2f;
    line.line.toWidth = 2.0f;
    line.line.fromColor = Color::red();
    line.line.toColor = Color::blue();
    list.world.push_back(line);
    Surface frame = draw(*r, list);
    ASSERT_NE(frame, nullptr);
    // Counts the lit rows in one column, which is the line's thickness there: about 7 px at x 40,
    // 22 at x 90 and 37 at x 140. The low tolerance lets dim edge pixels count as lit.
    auto litRows = [&](int x) {
        int n = 0;
        for (int y = 0; y < 320; ++y) n += !near(pixel(frame.get(), x, y), kBlack, 10);
        return n;
    };
    const int nearStart = litRows(40), middle = litRows(90), nearEnd = litRows(140);
    EXPECT_GT(nearStart, 0);
    EXPECT_LT(nearStart, middle);
    EXPECT_LT(middle, nearEnd);
    EXPECT_GE(nearEnd, 30);
    Rgb start = pixel(frame.get(), 35, 160), end = pixel(frame.get(), 145, 160);
    EXPECT_GT(start.r, start.b);
    EXPECT_GT(end.b, end.r);
    // The round cap reaches past the end point.
    EXPECT_FALSE(near(pixel(frame.get(), 155, 160), kBlack, 10));
}

TEST_F(SoftwareRendererTest, TextIsDrawnAlignedInItsBox) {
    // The box is 200 x 50 px around (225, 400), x 125 to 325. The mean x of the white pixels must
    // fall in the matching part of that span.
    struct Case {
        TextAlign align;
        int minX, maxX;  // where the text's lit pixels centre, screen pixels
    } cases[] = {
        {TextAlign::Left, 125, 190},
        {TextAlign::Center, 200, 250},
        {TextAlign::Right, 260, 325},
    };
    auto r = renderer(450, 800);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        DrawList list = blackScene(8.0f);
        DrawItem text;
        text.kind = DrawItem::Kind::Text;
        text.text.text = "Göal";
        text.text.size = 60;
        text.text.center = {450, 800};
        text.text.box = {400, 100};
        text.text.align = c.align;
        // The fill colour stays at its default, which the counting below expects to be white, so
        // the red outline can be counted apart from it.
        text.text.outline = true;
        text.text.outlineColor = Color::red();
        list.ui.push_back(text);
        Surface frame = draw(*r, list);
        ASSERT_NE(frame, nullptr);
        long lit = 0, sumX = 0, outlined = 0;
        for (int y = 370; y < 430; ++y)
            for (int x = 100; x < 350; ++x) {
                Rgb p = pixel(frame.get(), x, y);
                if (near(p, {255, 255, 255}, 60)) {
                    ++lit;
                    sumX += x;
                }
                outlined += near(p, kRed, 60);
            }
        ASSERT_GT(lit, 50);
        EXPECT_GT(outlined, 20);
        const long centroid = sumX / lit;
        EXPECT_GE(centroid, c.minX);
        EXPECT_LE(centroid, c.maxX);
    }
}

// Plain and outlined texts at more sizes than the font cache keeps open: each still draws whole.
TEST_F(SoftwareRendererTest, OutlinedTextsAtManySizesEachDraw) {
    auto r = renderer(450, 800);
    // Plain sizes run from 120 to 179 and outlined ones from 20 to 79, so each round asks for two
    // sizes not used before. The renderer is kept throughout, because a new one would start with
    // an empty cache.
    for (int size = 20; size < 80; ++size) {
        DrawList list = blackScene(8.0f);
        DrawItem plain;
        plain.kind = DrawItem::Kind::Text;
        plain.text.text = "1";
        plain.text.size = static_cast<float>(size + 100);
        plain.text.center = {450, 200};
        list.ui.push_back(plain);
        DrawItem text;
        text.kind = DrawItem::Kind::Text;
        text.text.text = "Goal " + std::to_string(size);
        text.text.size = static_cast<float>(size);
        text.text.center = {450, 800};
        text.text.box = {800, 200};
        text.text.outline = true;
        text.text.outlineColor = Color::red();
        list.ui.push_back(text);
        Surface frame = draw(*r, list);
        ASSERT_NE(frame, nullptr);
        long lit = 0;
        // The plain text sits 600 reference units, or 300 px, away from these rows, so the white
        // pixels counted belong to the outlined text.
        for (int y = 360; y < 440; ++y)
            for (int x = 100; x < 350; ++x)
                lit += near(pixel(frame.get(), x, y), {255, 255, 255}, 60);
        ASSERT_GT(lit, 20) << size;
    }
}

TEST_F(SoftwareRendererTest, ScreenshotIsAPngOfTheFrameSize) {
    auto r = renderer(120, 200);
    const std::string path = (dir / "shot.png").string();
    // This has to come before the first render(); once a frame exists, the same path succeeds.
    EXPECT_FALSE(r->saveScreenshot(path));  // nothing rendered yet
    EXPECT_TRUE(log.contains("no frame"));
    DrawList list = blackScene(6.1f);
    list.camera.background = Color::rgb(0x2EC4B6);
    r->render(list);
    ASSERT_TRUE(r->saveScreenshot(path));
    Surface loaded(IMG_Load(path.c_str()));
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 120);
    EXPECT_EQ(loaded->h, 200);
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // The list has no items, so the background fills the frame, and a tolerance of 3 demands its
    // colour almost unchanged after the PNG round trip.
    EXPECT_TRUE(near(pixel(rgba.get(), 60, 100), {0x2E, 0xC4, 0xB6}, 3));
    EXPECT_FALSE(r->saveScreenshot((dir / "no-such-dir" / "shot.png").string()));
}

TEST_F(SoftwareRendererTest, InvalidSizeGivesNoRenderer) {
    // Calls the factory directly because renderer() treats null as a failure. One zero side is
    // enough for a refusal.
    EXPECT_EQ(makeSoftwareRenderer(0, 100, dir.string(), log), nullptr);
    EXPECT_TRUE(log.contains("invalid software renderer size"));
}

}  // namespace
}  // namespace tiltaro
