/*
 * Checks how a country name becomes the name of its flag resource, first on chosen spellings and
 * then on the full country list. The second part matters because the conversion merges upper and
 * lower case and could give two countries the same name.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include "core/ResourceNames.h"

namespace {

using tiltaro::core::flagResource;

std::string lowerAscii(std::string text) {
    // The cast to unsigned char is required because tolower() is undefined for negative values,
    // which bytes of UTF-8 text can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(FlagResource, LowerCasesAndJoinsWithDashes) {
    struct Case {
        const char* country;
        const char* flag;
    };
    // Commas, brackets, apostrophes and the bytes of accented letters pass through unchanged. An
    // empty country leaves the bare folder prefix.
    const Case cases[] = {
        {"United States of America", "flagsrounded/united-states-of-america"},
        {"Korea, Republic of", "flagsrounded/korea,-republic-of"},
        {"Cote D'Ivoire", "flagsrounded/cote-d'ivoire"},
        {"Falkland Islands (Malvinas)", "flagsrounded/falkland-islands-(malvinas)"},
        {"Virgin Islands, US", "flagsrounded/virgin-islands,-us"},
        {"hqx", "flagsrounded/hqx"},
        {"Benjam\xC3\xADn Land", "flagsrounded/benjam\xC3\xADn-land"},
        {"", "flagsrounded/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flagResource(c.country), c.flag) << c.country;
    }
}

// Two countries sharing a flag name would show the wrong flag for one of them.
TEST(FlagResource, GivesEveryKnownCountryItsOwnName) {
    std::ifstream file(TILTARO_COUNTRIES_FILE);
    ASSERT_TRUE(file) << TILTARO_COUNTRIES_FILE;
    std::set<std::string> flags;
    std::size_t countries = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty()) continue;
        ++countries;
        const std::string flag = flagResource(line);
        EXPECT_EQ(flag.find(' '), std::string::npos) << line;
        // Lowering the result once more must change nothing, which shows that no capital is left.
        EXPECT_EQ(flag, lowerAscii(flag)) << line;
        flags.insert(flag);
    }
    // Catches a shortened list, which would otherwise pass the uniqueness check with fewer names.
    EXPECT_EQ(countries, 239u);
    // A set drops repeated entries, so equal sizes mean that no two lines share a flag name.
    EXPECT_EQ(flags.size(), countries);
}

}  // namespace
