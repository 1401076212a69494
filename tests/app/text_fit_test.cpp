/*
 * Checks fitText, which lowers the size from a maximum towards a minimum and, when the text is
 * still too wide there, cuts it and ends it with an ellipsis. The table covers text that fits,
 * shrinks or is cut, and a separate test looks at the bytes around a cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/kit/TextFit.h"

namespace tiltaro::app::kit {
namespace {

struct FitCase {
    const char* name;
    const char* text;
    float width;
    bool shrinks;
    bool cut;
};

// Sizes 40 down to 24 on one line of the display face.
class TextFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitCases, ShrinksThenCutsAndAlwaysFits) {
    const FitCase& c = GetParam();
    const FittedText f = fitText(c.text, "display", 40.0f, 24.0f, c.width);
    EXPECT_LE(textWidth(f.text, "display", f.size), c.width) << c.name;
    EXPECT_GE(f.size, 24.0f) << c.name;
    // Both flags are compared in both directions, so needless shrinking or cutting fails as well.
    EXPECT_EQ(f.size < 40.0f, c.shrinks) << c.name;
    EXPECT_EQ(f.text != c.text, c.cut) << c.name;
    if (c.cut) {
        // These three bytes are the ellipsis character in UTF-8.
        EXPECT_TRUE(f.text.ends_with("\xE2\x80\xA6")) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, TextFitCases,
    ::testing::Values(
        FitCase{"short name fits", "ada", 300, false, false},
        // The size that just fits is not a hair too wide for its own box.
        FitCase{"a button caption shrinks to its box", "CONTINUE", 244, true, false},
        FitCase{"a long roster name is cut", "alexanderthegreat2020", 180, true, true},
        FitCase{"letters outside ASCII are cut whole",
                "Benjam\xC3\xAD\xC3\xAD\xC3\xAD\xC3\xAD\xC3\xADnnnnn", 150, true, true}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores: "short name fits" becomes
        // "short_name_fits".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TextFit, CutsNeverSplitAMultiByteLetter) {
    // Equal largest and smallest sizes rule out shrinking, so only a cut can make the text fit.
    const FittedText f = fitText("\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1\xC4\xB1",
                                 "body", 40, 40, 120);
    // Without the three ellipsis bytes, whole two-byte letters leave an even count. Uncut text
    // fails too: 16 - 3 = 13.
    const std::string body = f.text.substr(0, f.text.size() - 3);
    EXPECT_EQ(body.size() % 2, 0u) << f.text;
}

}  // namespace
}  // namespace tiltaro::app::kit
