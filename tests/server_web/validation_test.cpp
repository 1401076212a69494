// Form decoding and the checks of typed texts and numbers.
#include "Validation.h"

#include <gtest/gtest.h>

#include "CountryNames.h"
#include "Form.h"

namespace tiltaro::web {
namespace {

// Splitting on & and = has to come before percent-decoding: a%26b%3Dc must arrive as the single
// value a&b=c. A name with nothing after its = is kept with an empty value.
TEST(FormTest, DecodesPlusPercentAndEmptyValues) {
    auto f = parseForm("username=J%C3%BCrgen+K&password=a%26b%3Dc&flag=&token=TK");
    // Stops the test here on failure, since the lines below dereference f.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->at("username"), "J\xC3\xBCrgen K");
    EXPECT_EQ(f->at("password"), "a&b=c");
    EXPECT_EQ(f->at("flag"), "");
    EXPECT_EQ(f->at("token"), "TK");
    // The encoder writes a space as %20, while the decoder also takes +. A literal + must
    // therefore be escaped, or the round trip below would return a space.
    EXPECT_EQ(encodeFormValue("a b&c=d%"), "a%20b%26c%3Dd%25");
    EXPECT_EQ(parseForm("k=" + encodeFormValue("Cote D'Ivoire +/%"))->at("k"), "Cote D'Ivoire +/%");
}

TEST(FormTest, RefusesBrokenEscapesAndRepeatedFields) {
    // In order: no hex digits, one digit, non-hex digits, a repeated name, and a bad escape in the
    // name instead of the value.
    for (const char* body : {"a=%", "a=%4", "a=%zz", "a=1&a=2", "%G0=1"})
        EXPECT_FALSE(parseForm(body)) << body;
    // An empty body is a valid form, distinct from a refused one.
    EXPECT_TRUE(parseForm(""));
}

TEST(Utf8Test, AcceptsWellFormedAndRefusesTheRest) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"T\xC3\xBCrkiye \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"\xFF", false},
        {"\xC3", false},              // truncated
        {"\xC0\xAF", false},          // overlong '/'
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE2\x28\xA1", false},      // bad continuation
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(IntegerTest, OnlyPlainDecimalsInRange) {
    EXPECT_EQ(parseInteger("42", 0, 100), 42);
    EXPECT_EQ(parseInteger("-3", -5, 5), -3);
    // 101 and -1 are well formed and fail only on the range 0 to 100; the last entry overflows 64
    // bits.
    for (const char* bad :
         {"", " 1", "1 ", "1.0", "+1", "0x10", "101", "-1", "99999999999999999999999"})
        EXPECT_FALSE(parseInteger(bad, 0, 100)) << bad;
    EXPECT_EQ(parseDecimal("1.10"), 1.1);
    // Digits are needed on both sides of the point, and a minus sign is refused, unlike in
    // parseInteger.
    for (const char* bad : {"", ".5", "5.", "1e3", "-1", "1.2.3", "nan"})
        EXPECT_FALSE(parseDecimal(bad)) << bad;
}

TEST(AccountTextTest, UsernameEmailPasswordRules) {
    struct Case {
        const char* text;
        // True means accepted. The \x01 entry has 8 characters like Player_1, so its control byte,
        // not its length, rules it out as a password.
        bool username, email, password;
    } cases[] = {
        {"ab", false, false, false},
        {"Player_1", true, false, true},
        {"a.b-c", true, false, false},
        {"with space", false, false, true},
        {"abcdefghijklmnopqrstu", false, false, true},  // 21 characters
        {"me@example.org", false, true, true},
        {"me@localhost", false, false, true},
        {"a@b@c.org", false, false, true},
        {"me@ex..org", false, false, true},
        {"bad\x01pass", false, false, false},
    };
    for (const auto& c : cases) {
        // The checkers return something truthy on refusal, hence the negation.
        EXPECT_EQ(!usernameProblem(c.text), c.username) << c.text;
        EXPECT_EQ(!emailProblem(c.text), c.email) << c.text;
        EXPECT_EQ(!passwordProblem(c.text), c.password) << c.text;
    }
}

TEST(CountryNamesTest, TheSharedListIsCompiledInExactly) {
    auto names = countryNames();
    // Must hold before front() and back(), which are undefined on an empty list.
    ASSERT_EQ(names.size(), 239u);
    EXPECT_STREQ(names.front(), "Afghanistan");
    EXPECT_STREQ(names.back(), "Zimbabwe");
    for (const char* n :
         {"Turkey", "Korea, Republic of", "Cote D'Ivoire", "Holy See (Vatican City State)"})
        EXPECT_TRUE(isCountryName(n)) << n;
    // Matching is exact: case and trailing spaces count.
    for (const char* n : {"turkey", "Turkey ", "Atlantis", ""}) EXPECT_FALSE(isCountryName(n)) << n;
}

}  // namespace
}  // namespace tiltaro::web
