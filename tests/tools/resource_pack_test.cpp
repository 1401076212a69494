// Checks the built resource pack: every name the game can ask for is there, with the
// size the scenes draw it at, and the sounds are clean and equally loud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cairo.h>
#include <unistd.h>

#include "synth.hpp"
#include "wav_file.hpp"

namespace {

namespace fs = std::filesystem;
using tiltaro::sound::readWav;

const fs::path kPack = TILTARO_RESOURCE_DIR;

// A file that cannot be opened gives an empty list, not an error, so a caller that loops over the
// names also needs a check on how many there are.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Cuts trailing white space, including the carriage return of a Windows line end, which
        // would otherwise become part of a file name. Leading space stays. The cast is needed
        // because isspace is undefined for negative char values.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

// The game's flag name rule: lower case, every space replaced by '-', all else kept.
std::string flagName(std::string country) {
    // "Korea, Republic of" becomes "korea,-republic-of": the comma stays, since only the space and
    // the letter case are changed.
    for (char& c : country)
        c = (c == ' ') ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "flagsrounded/" + country;
}

// A file that cannot be opened reads as an empty string, which differs from the bytes of a real
// file but equals another missing one.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A decoded PNG; empty when it cannot be read.
class Image {
public:
    // On failure cairo returns a surface in an error state, never null, so ok() and the destructor
    // work after a failed load too.
    explicit Image(const fs::path& p) : surface_(cairo_image_surface_create_from_png(p.c_str())) {}
    ~Image() { cairo_surface_destroy(surface_); }
    // The surface has one owner; a copy would destroy it a second time.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // Premultiplied ARGB of pixel (x, y) as 0..1 values.
    struct Px {
        double a, r, g, b;
    };
    // There is no bounds check: call it only when ok() holds and (x, y) lies inside the image.
    // Rows are found by the stride in bytes, because cairo may pad them beyond width * 4. The
    // pixel is read as one native 32-bit word, so alpha is the top byte on either byte order.
    Px at(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) +
            static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
        const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {((v >> 24) & 0xFF) / 255.0, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0,
                (v & 0xFF) / 255.0};
    }
    // Uses the Rec. 709 weights, which add up to 1, so opaque white gives 1.0. The colours are
    // premultiplied, so a fully transparent pixel counts as black.
    double luminanceAt(int x, int y) const {
        const Px p = at(x, y);
        return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
    }

private:
    cairo_surface_t* surface_;
};

fs::path imagePath(const std::string& name) { return kPack / "images" / (name + ".png"); }

TEST(ResourcePackImages, EveryRequiredNameIsAReadablePng) {
    std::vector<std::string> names = readLines(TILTARO_REQUIRED_IMAGES);
    // Without this an empty or cut-off list would let the loop below pass with little or nothing
    // checked.
    ASSERT_GT(names.size(), 60u);
    // The flags are not expected in the list of images; their names are derived from the
    // countries, so a new country without a flag fails here.
    for (const std::string& country : readLines(TILTARO_COUNTRIES))
        names.push_back(flagName(country));
    for (const std::string& name : names) {
        Image img(imagePath(name));
        EXPECT_TRUE(img.ok()) << "missing or unreadable image \"" << name << "\"";
    }
}

TEST(ResourcePackImages, AllCountriesOfTheListHaveFlags) {
    const auto countries = readLines(TILTARO_COUNTRIES);
    // The count is exact, so a country added to or removed from the list needs a change here as
    // well.
    EXPECT_EQ(countries.size(), 239u);
    // Spot checks of the name rule on names with punctuation.
    for (const char* name :
         {"flagsrounded/cote-d'ivoire", "flagsrounded/korea,-republic-of",
          "flagsrounded/cocos-(keeling)-islands", "flagsrounded/virgin-islands,-us"})
        EXPECT_TRUE(fs::exists(imagePath(name))) << name;
}

// The name is both the image to open and the source of the test's own name.
struct SizeCase {
    const char* name;
    int width, height;
};

class ResourcePackSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ResourcePackSizes, DrawnAtTheSizeTheScenesUse) {
    const SizeCase& c = GetParam();
    Image img(imagePath(c.name));
    // Stops here on an unreadable image, so that a missing file is not reported as a wrong size as
    // well.
    ASSERT_TRUE(img.ok()) << c.name;
    EXPECT_EQ(img.width(), c.width) << c.name;
    EXPECT_EQ(img.height(), c.height) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, ResourcePackSizes,
    ::testing::Values(SizeCase{"desks/class1", 922, 1638}, SizeCase{"desks/class2", 922, 1638},
                      SizeCase{"desks/desk1", 768, 1357}, SizeCase{"desks/desk2", 768, 1357},
                      SizeCase{"hands/Hand1", 320, 346}, SizeCase{"hands/Hand4", 320, 346},
                      SizeCase{"hands/Finger1", 54, 160}, SizeCase{"hands/Finger4", 54, 160},
                      SizeCase{"coin", 64, 64}, SizeCase{"emojis/8", 128, 128},
                      SizeCase{"leagues/6", 128, 128}, SizeCase{"powerups/reel", 128, 512},
                      SizeCase{"powerups/banner", 600, 120}, SizeCase{"flagsrounded/hqx", 96, 96},
                      SizeCase{"flagsrounded/japan", 96, 96}, SizeCase{"ui/splash", 900, 1600},
                      SizeCase{"ui/icon", 512, 512}, SizeCase{"ui/button", 240, 96},
                      SizeCase{"ui/meter_fill", 48, 400}, SizeCase{"ui/white", 8, 8},
                      SizeCase{"ui/aimline", 64, 16}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so
        // "desks/class1" becomes "desks_class1". The results must stay unique: two entries that
        // differ only in punctuation would collide.
        std::string n = info.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        return n;
    });

TEST(ResourcePackImages, RoundFlagsAreCircleCroppedAndDistinct) {
    for (const char* name :
         {"flagsrounded/japan", "flagsrounded/netherlands-antilles", "flagsrounded/hqx"}) {
        Image img(imagePath(name));
        ASSERT_TRUE(img.ok()) << name;
        // The flags are 96 px square, so the largest circle has a radius of 48. Pixel (1, 1) is
        // about 66 px from the centre and falls outside it.
        EXPECT_EQ(img.at(1, 1).a, 0.0) << name << ": corner should be transparent";
        EXPECT_EQ(img.at(48, 48).a, 1.0) << name << ": centre should be opaque";
    }
    // Historic and renamed countries must not fall back to a neighbour's flag.
    EXPECT_NE(readBytes(imagePath("flagsrounded/netherlands-antilles")),
              readBytes(imagePath("flagsrounded/netherlands")));
    EXPECT_NE(readBytes(imagePath("flagsrounded/serbia-and-montenegro")),
              readBytes(imagePath("flagsrounded/hqx")));
    // Two names of one country must give identical files, byte for byte, and not merely similar
    // pictures.
    EXPECT_EQ(readBytes(imagePath("flagsrounded/united-states-of-america")),
              readBytes(imagePath("flagsrounded/united-states")));
    EXPECT_EQ(readBytes(imagePath("flagsrounded/russia")),
              readBytes(imagePath("flagsrounded/russian-federation")));
    // The guest flag is a neutral grey.
    Image hqx(imagePath("flagsrounded/hqx"));
    // This point is 28 px left of the centre, well inside the circle. Grey means nearly equal
    // channels; blue may differ from green a little more than red may.
    const auto p = hqx.at(20, 48);
    EXPECT_NEAR(p.r, p.g, 0.05);
    EXPECT_NEAR(p.g, p.b, 0.08);
}

TEST(ResourcePackImages, CoinIsBrighterThanTheDeskAndGoalsAreOnTheDesk) {
    Image coin(imagePath("coin")), desk(imagePath("desks/desk1"));
    ASSERT_TRUE(coin.ok() && desk.ok());
    // World (x, y) to desk overlay pixels: 128 px per unit, image centred on (0, -0.175).
    auto px = [&](double x, double y) {
        // 384 and 678.5 are half of the 768 x 1357 desk image, and y is flipped because image rows
        // run downward. World (0.7, 1.5) gives 473.6 and 464.1, cut to pixel (473, 464).
        return std::pair{static_cast<int>(384 + x * 128),
                         static_cast<int>(678.5 - (y + 0.175) * 128)};
    };
    auto [cx, cy] = px(0.7, 1.5);
    EXPECT_EQ(desk.at(cx, cy).a, 1.0) << "the playing area must be covered by the desk";
    // Samples the coin slightly up and left of the middle of its 64 px image. The margin of 0.2
    // demands a clear contrast, not just a brighter coin.
    EXPECT_GT(coin.luminanceAt(26, 22), desk.luminanceAt(cx, cy) + 0.2);
    // The bottom goal's posts are dark pencil at x = +-1.1 (the game's goal mouth) between the
    // mouth and the net.
    for (double x : {-1.1, 1.1}) {
        // For x = -1.1 this is pixel (243, 1296), still inside the 1357 rows.
        auto [gx, gy] = px(x, -5.0);
        EXPECT_LT(desk.luminanceAt(gx, gy), 0.45) << "goal post at x=" << x;
    }
    // 4.65 mirrors -5.0 about the image centre at -0.175: both are 4.825 units away, which puts
    // this post at row 60.
    auto [tx, ty] = px(-1.1, 4.65);
    EXPECT_LT(desk.luminanceAt(tx, ty), 0.45) << "top goal post";
}

TEST(ResourcePackImages, HandCoversItsColliderParts) {
    // Points inside the palm and at each fingertip (hand-local units, wrist at the origin).
    const std::vector<std::pair<double, double>> inside{{0, 0.65},    {1.0, 1.05},  {0.45, 1.98},
                                                        {0.14, 2.18}, {-0.2, 2.03}, {-0.54, 1.7}};
    // All four skins are tested at the same points, so they must share one outline.
    for (int skin = 1; skin <= 4; ++skin) {
        Image hand(imagePath("hands/Hand" + std::to_string(skin)));
        ASSERT_TRUE(hand.ok());
        for (auto [x, y] : inside) {
            // The wrist lies at column 160, half of the 320 px width, and 2.45 units below the top
            // edge. The fingertip (0.14, 2.18) becomes pixel (177, 34). Only full alpha passes, so
            // a point on a soft edge fails.
            const int ix = static_cast<int>(160 + x * 128), iy = static_cast<int>((2.45 - y) * 128);
            EXPECT_EQ(hand.at(ix, iy).a, 1.0) << "Hand" << skin << " at (" << x << ", " << y << ")";
        }
        // Between the spread fingers the desk shows through.
        EXPECT_LT(
            hand.at(static_cast<int>(160 + 0.8 * 128), static_cast<int>((2.45 - 2.0) * 128)).a,
            0.5);
    }
}

TEST(ResourcePackFonts, DisplayAndBodyFontsAreFontFiles) {
    for (const char* name : {"display.ttf", "body.ttf"}) {
        // Only the four-byte signature is needed. A missing file leaves an empty string here,
        // which the size check then catches.
        const std::string bytes = readBytes(kPack / "fonts" / name).substr(0, 4);
        ASSERT_EQ(bytes.size(), 4u) << name;
        // These are the signatures of TrueType outlines, of OpenType with CFF outlines, and of
        // Apple's TrueType variant. The first needs its explicit length, because a plain literal
        // would end at the leading zero byte.
        EXPECT_TRUE(bytes == std::string("\0\1\0\0", 4) || bytes == "OTTO" || bytes == "true")
            << name;
    }
}

struct SoundLimits {
    double minSeconds, maxSeconds;
};

// The two long pieces are matched by full name; every other sound, including a new one, must fit
// the short range of 0.03 to 4 seconds.
SoundLimits limitsFor(const std::string& name) {
    if (name == "music/menu") return {60.0, 180.0};
    if (name == "ambience/classroom") return {15.0, 120.0};
    return {0.03, 4.0};
}

// Matches the whole ambience folder by prefix, while limitsFor knows just one name in it. A new
// ambience sound therefore counts as a loop but keeps the short length limit.
bool isLoop(const std::string& name) {
    return name == "music/menu" || name.starts_with("ambience/");
}

TEST(ResourcePackSounds, EverySoundIsCleanAndOfPlausibleLength) {
    const auto names = readLines(TILTARO_REQUIRED_SOUNDS);
    ASSERT_GE(names.size(), 18u);
    for (const std::string& name : names) {
        const auto wav = readWav((kPack / "sounds" / (name + ".wav")).string());
        // Must stop the test, because the lines below dereference the result.
        ASSERT_TRUE(wav.has_value()) << "missing or unreadable sound \"" << name << "\"";
        EXPECT_EQ(wav->sampleRate, 44100) << name;
        EXPECT_EQ(wav->channels, 1) << name;
        // The number of samples is the number of frames only for mono sound, as expected above:
        // 132300 samples at 44100 Hz last 3 seconds.
        const double seconds = static_cast<double>(wav->samples.size()) / wav->sampleRate;
        const SoundLimits lim = limitsFor(name);
        EXPECT_GE(seconds, lim.minSeconds) << name;
        EXPECT_LE(seconds, lim.maxSeconds) << name;
        // front() and back() below are undefined on an empty buffer.
        ASSERT_FALSE(wav->samples.empty());
        // No click where playback starts, stops or wraps around.
        const double edge = isLoop(name) ? 0.02 : 0.002;
        // A loop may be at most 0.02 from zero at each end, so the jump where it wraps is at most
        // 0.04. Other sounds begin and end next to silence and get a tenth of that.
        EXPECT_LE(std::abs(wav->samples.front()), edge) << name << " starts with a click";
        EXPECT_LE(std::abs(wav->samples.back()), edge) << name << " ends with a click";
        EXPECT_LT(tiltaro::sound::peak(wav->samples), 0.99) << name << " clips";
    }
}

TEST(ResourcePackSounds, AllSoundsShareOneLoudness) {
    std::vector<double> levels;
    std::vector<std::string> names = readLines(TILTARO_REQUIRED_SOUNDS);
    for (const std::string& name : names) {
        const auto wav = readWav((kPack / "sounds" / (name + ".wav")).string());
        ASSERT_TRUE(wav.has_value()) << name;
        // Converts the level to decibels: an RMS of 0.1 gives -20 dB, and half of that about -26
        // dB.
        levels.push_back(20 * std::log10(tiltaro::sound::rmsOfActive(wav->samples)));
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    // Comparing with the loudest sound needs no upper bound. 3 dB less is about 0.71 times its
    // RMS. The index fits both lists, because each name adds one level or ends the test.
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_GT(levels[i], loudest - 3.0) << names[i] << " is much quieter than the rest";
}

TEST(ResourcePackGenerators, SameSourcesGiveTheSameBytes) {
    // Regenerate a few items into a scratch folder and compare with the pack.
    const fs::path scratch =
        fs::temp_directory_path() / ("tiltaro-pack-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test runs at the same time apart.
    fs::create_directories(scratch);
    {
        // Each stream is a temporary that closes at the end of its statement, so the lists are
        // fully on disk before the tools read them.
        std::ofstream(scratch / "images.txt") << "desks/desk2\nhands/Hand3\ngoalsign\nleagues/5\n";
        std::ofstream(scratch / "sounds.txt") << "cheer\nhit_desk\n";
    }
    // Every path is quoted, because the shell would split one that contains spaces.
    const std::string art = std::string("\"") + TILTARO_ART_TOOL + "\" images \"" +
                            (scratch / "images.txt").string() + "\" \"" +
                            (scratch / "img").string() + "\" \"" + TILTARO_DISPLAY_FONT + "\" \"" +
                            TILTARO_BODY_FONT + "\"";
    const std::string snd = std::string("\"") + TILTARO_SOUND_TOOL + "\" make \"" +
                            (scratch / "sounds.txt").string() + "\" \"" +
                            (scratch / "snd").string() + "\"";
    // A tool that fails ends the test here, before its output is compared.
    ASSERT_EQ(std::system(art.c_str()), 0);
    ASSERT_EQ(std::system(snd.c_str()), 0);
    for (const char* name : {"desks/desk2", "hands/Hand3", "goalsign", "leagues/5"})
        EXPECT_EQ(readBytes(scratch / "img" / (std::string(name) + ".png")),
                  readBytes(imagePath(name)))
            << name;
    for (const char* name : {"cheer", "hit_desk"})
        EXPECT_EQ(readBytes(scratch / "snd" / (std::string(name) + ".wav")),
                  readBytes(kPack / "sounds" / (std::string(name) + ".wav")))
            << name;
    fs::remove_all(scratch);
}

TEST(WavFile, ReadsBackWhatItWrites) {
    const fs::path file =
        fs::temp_directory_path() / ("tiltaro-wav-" + std::to_string(::getpid()) + ".wav");
    // Covers both ends of the range, -1 and 1, where a wrong scale or an integer overflow would
    // show.
    const tiltaro::sound::Buffer samples{0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 1.0f, 0.0f};
    ASSERT_TRUE(tiltaro::sound::writeWav(file.string(), samples));
    const auto back = readWav(file.string());
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->samples.size(), samples.size());
    // The tolerance of 1/16000 is about two steps of a 16-bit sample: rounding passes, a wrong
    // scale does not.
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(back->samples[i], samples[i], 1.0 / 16000);
    // The same path is used again below for the text that must be refused.
    fs::remove(file);
    // Not a WAV: a clear "no", not garbage samples.
    std::ofstream(file) << "definitely not RIFF";
    EXPECT_FALSE(readWav(file.string()).has_value());
    fs::remove(file);
}

}  // namespace
