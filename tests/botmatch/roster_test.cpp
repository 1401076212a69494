/*
 * Pins down the contents of the built-in roster: its size, the order of its country blocks, the
 * flags they lead to, the repeated nicknames and the few that are not plain ASCII. Most tests read
 * one shared table through small helpers and address it by row number, so inserting, removing or
 * moving a row makes them fail. Names are compared as UTF-8 bytes, with lengths counted in code
 * points. The last test builds its own tables, to show that changing one does not reach the next.
 */
#include "botmatch/roster/Roster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RosterTsv.h"
#include "core/ResourceNames.h"

namespace {

using tiltaro::botmatch::makeRoster;
using tiltaro::botmatch::RosterTable;
using tiltaro::core::flagResource;

// Built on first use and then shared as const, so the tests do not copy more than fifteen hundred
// rows for each lookup.
const RosterTable& roster() {
    static const RosterTable table = makeRoster();
    return table;
}

// Column 0 is the nickname and column 1 the country; at() throws on a row past the end.
const std::string& nick(std::size_t row) { return roster().at(row)[0]; }
const std::string& country(std::size_t row) { return roster().at(row)[1]; }

// Counts the bytes that are not UTF-8 continuation bytes, which have the form 10xxxxxx. In
// "Benjam\xC3\xADn" 0xC3 counts and 0xAD does not, so its 9 bytes make 8 code points.
std::size_t codePoints(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// below 0x80.
bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// tolower is undefined for negative values other than EOF, hence the cast to unsigned char before
// the call.
std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(Roster, HasTheFullGridWithNonEmptyValidCells) {
    ASSERT_EQ(roster().size(), tiltaro::botmatch::RosterRowCount);
    ASSERT_EQ(roster().size(), 1545u);
    for (std::size_t row = 0; row < roster().size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        for (const std::string& cell : roster()[row]) {
            EXPECT_FALSE(cell.empty());
            EXPECT_TRUE(tiltaro::tools::isValidUtf8(cell)) << cell;
            // A tab or line break inside a cell would split it in the tab-separated form of the
            // table.
            EXPECT_EQ(cell.find_first_of("\t\r\n"), std::string::npos) << cell;
        }
        // Lengths are in code points, so an accented letter counts once.
        EXPECT_GE(codePoints(nick(row)), 2u) << nick(row);
        EXPECT_LE(codePoints(nick(row)), 21u) << nick(row);
    }
}

TEST(Roster, NamedRowsHoldTheirNicknameAndCountry) {
    struct Case {
        std::size_t row;
        const char* nickname;
        const char* country;
    };
    // The rows sit mainly at the edges of country blocks and on repeated names, where a shift by
    // one row shows at once.
    const Case cases[] = {
        {0, "aaron", "United States of America"},
        {56, "antoncanton", "United States of America"},
        {255, "daniel", "United States of America"},
        {398, "ernest", "United States of America"},
        {399, "ernesto", "united kingdom"},
        {1215, "zackary", "united kingdom"},
        {1216, "zanezane", "United Kingdom"},
        {1217, "abe", "Japan"},
        {1376, "Benjam\xC3\xADn", "Spain"},
        {1377, "Daniel", "Spain"},
        {1487, "nastya", "Russia"},
        {1525, "antoncanton", "Russia"},
        {1544, "vadimkotko", "Russia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(nick(c.row), c.nickname);
        EXPECT_EQ(country(c.row), c.country);
    }
}

TEST(Roster, CountriesFormContiguousBlocksInOrder) {
    struct Block {
        std::size_t first;
        std::size_t last;
        const char* country;
    };
    // First and last are both inclusive. The spelling differs between rows 1215 and 1216, so the
    // single capitalised row forms a block of its own.
    const Block blocks[] = {
        {0, 398, "United States of America"},
        {399, 1215, "united kingdom"},
        {1216, 1216, "United Kingdom"},
        {1217, 1292, "Japan"},
        {1293, 1338, "Turkey"},
        {1339, 1391, "Spain"},
        {1392, 1465, "Portugal"},
        {1466, 1486, "Chile"},
        {1487, 1544, "Russia"},
    };
    // Each block has to begin right after the one before it, for example 399 after 398, so the
    // list can have no gap or overlap. After the last block the value is 1545, the row count.
    std::size_t expectedFirst = 0;
    for (const Block& block : blocks) {
        ASSERT_EQ(block.first, expectedFirst);
        for (std::size_t row = block.first; row <= block.last; ++row) {
            EXPECT_EQ(country(row), block.country) << "row " << row;
        }
        expectedFirst = block.last + 1;
    }
    EXPECT_EQ(expectedFirst, roster().size());
}

TEST(Roster, BothUnitedKingdomSpellingsSelectOneFlag) {
    // Spans the lower-case block and the one capitalised row after it.
    for (std::size_t row = 399; row <= 1216; ++row) {
        EXPECT_EQ(flagResource(country(row)), "flagsrounded/united-kingdom") << "row " << row;
    }
    EXPECT_EQ(flagResource(country(0)), "flagsrounded/united-states-of-america");
    EXPECT_EQ(flagResource(country(1544)), "flagsrounded/russia");
}

// Only antoncanton and ten lower/capitalised pairs repeat, even ignoring case.
TEST(Roster, DuplicatesAreExactlyTheKnownOnes) {
    // Rows are added in rising order, so in each list the first entry is the earlier row.
    std::map<std::string, std::vector<std::size_t>> rowsByName;
    for (std::size_t row = 0; row < roster().size(); ++row) {
        rowsByName[lowerAscii(nick(row))].push_back(row);
    }
    std::vector<std::size_t> anton;
    std::size_t pairs = 0;
    for (const auto& [name, rows] : rowsByName) {
        if (rows.size() == 1) continue;
        SCOPED_TRACE(name);
        ASSERT_EQ(rows.size(), 2u);
        if (name == "antoncanton") {
            anton = rows;
            continue;
        }
        ++pairs;
        const std::string& english = nick(rows[0]);
        const std::string& later = nick(rows[1]);
        // Row 1216 is the last of the English-speaking blocks; each pair has one row up to there
        // and one after it.
        EXPECT_LE(rows[0], 1216u);
        EXPECT_GT(rows[1], 1216u);
        // The key is in lower case, so equality means that the earlier nickname is too. The later
        // one differs in its first letter only, as with "daniel" in row 255 and "Daniel" in row
        // 1377.
        EXPECT_EQ(english, name);
        EXPECT_NE(later, english);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(later[0])));
        EXPECT_EQ(later.substr(1), english.substr(1));
    }
    EXPECT_EQ(anton, (std::vector<std::size_t>{56, 1525}));
    EXPECT_EQ(pairs, 10u);
    EXPECT_EQ(rowsByName["daniel"], (std::vector<std::size_t>{255, 1377}));
}

TEST(Roster, OnlyThreeNicknamesLeaveAscii) {
    const std::string dotlessI = "\xC4\xB1";  // U+0131
    std::vector<std::size_t> nonAscii;
    for (std::size_t row = 0; row < roster().size(); ++row) {
        EXPECT_TRUE(isAscii(country(row))) << "row " << row;
        if (!isAscii(nick(row))) nonAscii.push_back(row);
    }
    ASSERT_EQ(nonAscii.size(), 3u);
    std::size_t turkish = 0;
    for (std::size_t row : nonAscii) {
        // Row 1376 is the Spanish name with an accented i; the other two have to be Turkish with a
        // dotless i.
        if (row == 1376) continue;
        EXPECT_EQ(country(row), "Turkey") << nick(row);
        EXPECT_NE(nick(row).find(dotlessI), std::string::npos) << nick(row);
        ++turkish;
    }
    EXPECT_EQ(turkish, 2u);
}

// Ordered by letters only, so "banno5" and "Ehara" keep their places.
TEST(Roster, JapaneseNamesRunAlphabeticallyInTwoRuns) {
    // The sort key drops everything but letters and ignores case, so "banno5" is compared as
    // "banno".
    auto key = [](std::size_t row) {
        std::string letters;
        for (char c : nick(row)) {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return letters;
    };
    std::size_t hagiwara = 1217;
    while (hagiwara <= 1292 && nick(hagiwara) != "hagiwara") ++hagiwara;
    // Stops the test if the name was not found, and keeps the row after it inside the block for
    // the lookup below.
    ASSERT_LE(hagiwara, 1291u);
    EXPECT_EQ(nick(hagiwara + 1), "sakamoto");
    EXPECT_EQ(nick(1292), "yoshida");
    for (std::size_t row = 1218; row <= 1292; ++row) {
        // The second run starts at this row, so it is the one place where the order may fall back.
        if (row == hagiwara + 1) continue;
        EXPECT_LE(key(row - 1), key(row)) << "rows " << row - 1 << " and " << row;
    }
}

TEST(Roster, EveryCallReturnsAFreshCopy) {
    // Changes a cell and the length, so that shared storage would show in either of the checks on
    // the second table.
    RosterTable first = makeRoster();
    first[0][0] = "changed";
    first.pop_back();
    const RosterTable second = makeRoster();
    ASSERT_EQ(second.size(), 1545u);
    EXPECT_EQ(second[0][0], "aaron");
}

}  // namespace
