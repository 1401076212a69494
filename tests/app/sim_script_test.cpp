/*
 * Feeds short scripts to parsePointerScript and checks both outcomes: a list of timed events, or
 * an empty result with a message in the error string. The accepted scripts are not in time order,
 * so each index into the result also checks the sorting. The rejected scripts check that the
 * message names the line at fault.
 */
#include <gtest/gtest.h>

#include "app/sim/SimScript.h"

namespace tiltaro::app {
namespace {

TEST(PointerScript, ReadsEventsInTimeOrderAndSkipsCommentsAndBlanks) {
    std::string error;
    // The release at 1.5 is the first event in the text but comes back last, behind 0.5 and 1.0.
    auto events = parsePointerScript(
        "# a flick\n\n1.5 release 0 -1\n0.5 press 0 -3\n1.0 move 0.2 -2.5\n", &error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].kind, PointerEvent::Kind::Press);
    EXPECT_EQ((*events)[0].world, (Vec2{0, -3}));
    EXPECT_EQ((*events)[1].kind, PointerEvent::Kind::Move);
    EXPECT_EQ((*events)[2].kind, PointerEvent::Kind::Release);
    EXPECT_DOUBLE_EQ((*events)[2].time, 1.5);
}

TEST(PointerScript, ReadsTapsAndTypingOnWidgetsByName) {
    std::string error;
    // A tap's name runs to the end of the line, so "Item 12" keeps its space. A type line takes
    // one word as the name and the rest as text, without the outer spaces.
    auto events = parsePointerScript(
        "2 type login_username  Ada Lovelace \n1 tap Item 12\n3 type joinCode\n", &error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].kind, PointerEvent::Kind::Tap);
    EXPECT_EQ((*events)[0].target, "Item 12");
    EXPECT_EQ((*events)[1].kind, PointerEvent::Kind::Type);
    EXPECT_EQ((*events)[1].target, "login_username");
    EXPECT_EQ((*events)[1].text, "Ada Lovelace");
    // Typing nothing is a valid event with empty text, not an error.
    EXPECT_EQ((*events)[2].text, "");
}

TEST(PointerScript, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"0.5 poke 0 0\n", "line 1: unknown event \"poke\""},
        {"0.5 tap   \n", "line 1: expected <seconds> tap <object>"},
        {"0.5 type\n", "line 1: expected <seconds> type <object>"},
        {"0.5 press 0\n", "line 1: expected"},
        {"0 press 0 0\nx press 0 0\n", "line 2: expected"},
        {"-1 press 0 0\n", "line 1: expected"},
        {"0 press 0 0 7\n", "line 1: expected"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parsePointerScript(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave " << error;
    }
}

}  // namespace
}  // namespace tiltaro::app
