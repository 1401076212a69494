/*
 * Checks the room filter language through tables of filters: which rooms a filter finds, how
 * operators and missing values combine, and what the parser refuses. The first two tables go
 * through a helper that parses and evaluates in one step. The last one calls the parser directly
 * and compares the error's reason and position, where positions count bytes from 0.
 */
#include <gtest/gtest.h>

#include "server/rooms/core/LobbyFilter.h"

namespace tiltaro::rooms {
namespace {

using wire::Properties;

const Properties kLeague2Room = {{"C0", 1}, {"C1", 2}};
const Properties kGuestRoom = {{"C0", 0}, {"C1", 0}};
// The C2 value holds a quote, which a filter has to write doubled, as '12''4'.
const Properties kFriendRoom = {{"C0", 2}, {"C1", 0}, {"C2", std::string("12'4")}};

// A refused filter is reported as a failure of its own, so it cannot pass for a plain mismatch in
// a case that expects false.
bool matches(std::string_view filter, const Properties& props) {
    auto parsed = LobbyFilter::parse(filter);
    if (auto* e = std::get_if<LobbyFilter::Error>(&parsed)) {
        ADD_FAILURE() << "refused " << filter << ": " << e->text();
        return false;
    }
    return std::get<LobbyFilter>(parsed).matches(props);
}

TEST(LobbyFilter, TheGamesFiltersFindTheirRooms) {
    // Both ends of BETWEEN count: C1 = 2 is found by 2 to 2 but not by -1 to 1 or 3 to 5. Where OR
    // stands inside the quotes, the doubled quotes make it one value, 12'4' OR C0 = 2, which is
    // not the room's C2. An empty or blank filter matches.
    const struct {
        const char* filter;
        const Properties& room;
        bool match;
    } cases[] = {
        {"C0 = 1 AND C1 BETWEEN 1 AND 3", kLeague2Room, true},
        {"C0 = 1 AND C1 BETWEEN -1 AND 1", kLeague2Room, false},
        {"C0 = 1 AND C1 BETWEEN -3 AND 3", kLeague2Room, true},
        {"C0 = 1 AND C1 BETWEEN 3 AND 5", kLeague2Room, false},
        {"C0 = 1 AND C1 BETWEEN 2 AND 2", kLeague2Room, true},
        {"C0 = 1 AND C1 BETWEEN 1 AND 3", kGuestRoom, false},
        {"C0 = 0 AND C1 = 0", kGuestRoom, true},
        {"C0 = 0 AND C1 = 0", kFriendRoom, false},
        {"C0 = 2 AND C1 = 0 AND C2 = '12''4'", kFriendRoom, true},
        {"C0 = 2 AND C1 = 0 AND C2 = '12'", kFriendRoom, false},
        {"C0 = 2 AND C2 = '12''4'' OR C0 = 2'", kFriendRoom,
         false},  // the quote stays inside the value
        {"", kGuestRoom, true},
        {"   ", kFriendRoom, true},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(c.filter, c.room), c.match) << c.filter;
}

TEST(LobbyFilter, OperatorsPrecedenceAndUnknownValues) {
    const Properties room = {{"a", 5}, {"s", std::string("mid")}};
    // A comparison gives true, false or unknown, and just true counts as a match. Unknown OR true
    // is true, while NOT unknown stays unknown. With a = 5, "a BETWEEN missing AND 4" is false
    // through its upper end alone, and with 9 it is unknown. The number -2147483649 lies one below
    // the 32-bit range and must still compare correctly.
    const struct {
        const char* filter;
        bool match;
    } cases[] = {
        {"a = 5", true},
        {"a <> 5", false},
        {"a < 6", true},
        {"a <= 5", true},
        {"a > 5", false},
        {"a >= 5", true},
        {"5 = a", true},
        {"a BETWEEN 6 AND 9", false},
        {"s = 'mid'", true},
        {"s < 'zz'", true},
        {"s > 'mid'", false},
        {"s BETWEEN 'a' AND 'n'", true},
        {"a = +5", true},
        {"a > -2147483649", true},
        {"a = 1 OR a = 5 AND s = 'x'", false},  // AND binds tighter than OR
        {"(a = 1 OR a = 5) AND s = 'mid'", true},
        {"NOT a = 1", true},
        {"NOT (a = 5 OR a = 1)", false},
        {"not a = 5 or A = 1", false},
        {"a = 5 and s = 'mid'", true},
        // Unknown (missing property, int against string) never matches, not even under NOT.
        {"missing = 1", false},
        {"NOT missing = 1", false},
        {"missing <> 1", false},
        {"a = 'five'", false},
        {"NOT a = 'five'", false},
        {"missing = 1 OR a = 5", true},
        {"NOT (missing = 1 AND a = 4)", true},  // unknown AND false is false
        {"a BETWEEN missing AND 9", false},
        {"a BETWEEN missing AND 4", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(c.filter, room), c.match) << c.filter;
}

TEST(LobbyFilter, RefusesWhatItDoesNotKnow) {
    // Bad characters are reported before grammar errors: "C0 IN (1)" fails at IN, position 3, but
    // the comma in "C0 IN (1, 2)" moves the error to 8. A sign must touch its digits, so "- 1"
    // fails at the sign.
    const struct {
        std::string filter;
        std::size_t position;
        const char* reason;
    } cases[] = {
        {"C0 == 1", 4, "expected a property name, a number or a quoted string"},
        {"C0 != 1", 3, "unexpected character '!'"},
        {"C0 = 1; DROP TABLE rooms", 6, "unexpected character ';'"},
        {"C0 = 1 -- comment", 7, "unexpected character '-'"},
        {"C2 = 'open", 5, "unterminated string"},
        {"C2 = \"x\"", 5, "unexpected character '\"'"},
        {"C0 LIKE 1", 3, "expected a comparison (=, <>, <, <=, >, >=, BETWEEN)"},
        {"C0 IN (1)", 3, "expected a comparison (=, <>, <, <=, >, >=, BETWEEN)"},
        {"C0 IN (1, 2)", 8, "unexpected character ','"},
        {"C1 BETWEEN 1 OR 3", 13, "expected AND in BETWEEN"},
        {"C1 NOT BETWEEN 1 AND 3", 3, "expected a comparison (=, <>, <, <=, >, >=, BETWEEN)"},
        {"(C0 = 1", 7, "expected ')'"},
        {"C0 = 1)", 6, "unexpected text after the end of the filter"},
        {"C0 = 1 AND", 10, "expected a property name, a number or a quoted string"},
        {"AND C0 = 1", 0, "expected a property name, a number or a quoted string"},
        {"C0 = 1.5", 6, "unexpected character '.'"},
        {"C0 = 1e3", 5, "malformed number"},
        {"C0 = 99999999999999999999", 5, "number out of range"},
        {"C0 = 0x10", 5, "malformed number"},
        {"C0 = - 1", 5, "unexpected character '-'"},
        {"C0", 2, "expected a comparison (=, <>, <, <=, >, >=, BETWEEN)"},
        {"C0 = 1 OR", 9, "expected a property name, a number or a quoted string"},
        {"C0 = é", 5, "unexpected character '\xC3'"},
        {std::string(40, '(') + "C0 = 1" + std::string(40, ')'), 8, "filter nested too deeply"},
        {[] {
             // Each NOT with its space takes 4 bytes, so the expected position, 92 = 23 * 4, is
             // the start of the 24th NOT. For parentheses the limit comes sooner: position 8 is
             // the ninth.
             std::string s;
             for (int i = 0; i < 30; ++i) s += "NOT ";
             return s + "C0 = 1";
         }(),
         92, "filter nested too deeply"},
        {std::string(1025, ' '), 1024, "filter too long"},
    };
    // The last row is blank like a filter that is accepted elsewhere, but its 1025 bytes are
    // refused for length, at the first byte past 1024.
    for (const auto& c : cases) {
        auto parsed = LobbyFilter::parse(c.filter);
        auto* e = std::get_if<LobbyFilter::Error>(&parsed);
        // Ends the test before e is read, since an accepted filter carries no error.
        ASSERT_NE(e, nullptr) << "accepted: " << c.filter;
        EXPECT_EQ(e->reason, c.reason) << c.filter;
        EXPECT_EQ(e->position, c.position) << c.filter;
    }
}

}  // namespace
}  // namespace tiltaro::rooms
