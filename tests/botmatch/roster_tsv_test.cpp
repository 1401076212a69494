/*
 * Checks the reader for tab-separated roster text and the UTF-8 test that goes with it. Good input
 * has to give two cells a row with their bytes unchanged, while bad input has to give no rows and
 * an error with a line number and a message. The inputs are short strings written out in place, so
 * no files are needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "RosterTsv.h"

namespace {

using tiltaro::tools::isValidUtf8;
using tiltaro::tools::parseRosterTsv;

TEST(RosterTsv, ReadsRowsWithOrWithoutFinalNewline) {
    // The final newline ends the last row and does not begin an empty one, so both texts give two
    // rows.
    for (const std::string content :
         {"aaron\tChile\nBenjam\xC3\xADn\tSpain\n", "aaron\tChile\nBenjam\xC3\xADn\tSpain"}) {
        const auto result = parseRosterTsv(content);
        // Stops before the rows are indexed if the text was refused.
        ASSERT_FALSE(result.error) << result.error->message;
        ASSERT_EQ(result.rows.size(), 2u);
        EXPECT_EQ(result.rows[0][0], "aaron");
        EXPECT_EQ(result.rows[0][1], "Chile");
        EXPECT_EQ(result.rows[1][0], "Benjam\xC3\xADn");
        EXPECT_EQ(result.rows[1][1], "Spain");
    }
}

TEST(RosterTsv, RejectsMalformedRowsNamingTheLine) {
    struct Case {
        const char* name;
        std::string content;
        std::size_t line;
        const char* message;
    };
    const Case cases[] = {
        {"one column", "a\tb\nlonely\n", 2, "expected 2 tab-separated columns"},
        {"three columns", "a\tb\tc\n", 1, "found 3"},
        {"empty nickname", "a\tb\n\tJapan\n", 2, "empty nickname cell"},
        {"empty country", "a\tb\nc\tJapan\nabe\t\n", 3, "empty country cell"},
        {"blank line", "a\tb\n\nc\td\n", 2, "empty line"},
        {"trailing blank line", "a\tb\n\n", 2, "empty line"},
        {"windows line ends", "a\tb\r\nc\td\r\n", 1, "LF line endings"},
        {"invalid utf-8", "a\tb\nBenjam\xEDn\tSpain\n", 2, "invalid UTF-8"},
        {"control character", "a\x01\tb\n", 1, "control character"},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a\tb\n",
         1, "byte order mark"},
        {"empty file", "", 0, "no rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parseRosterTsv(c.content);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->line, c.line);
        // Only a fragment of the message is required, so its wording may grow around it.
        EXPECT_NE(result.error->message.find(c.message), std::string::npos)
            << result.error->message;
        EXPECT_TRUE(result.rows.empty());
    }
}

TEST(RosterTsv, Utf8CheckRejectsIllFormedSequences) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The bad sequences have different causes, so a check of lead and continuation bytes alone is
    // not enough. C0 AF has the right shape but spells 0x2F in two bytes, ED A0 80 gives U+D800,
    // and F4 90 80 80 gives U+110000, one past the last code point.
    const Case cases[] = {
        {"plain", true},
        {"Gol\xC4\xB1", true},        // U+0131
        {"\xF0\x9F\x8F\x86", true},   // U+1F3C6
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong '/'
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // stray continuation
        {"\xC3\x28", false},          // bad continuation
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
    }
}

}  // namespace
