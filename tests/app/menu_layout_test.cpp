// Every menu screen and dialog at the shapes phones come in (9:16, 9:21 and 3:4): each text fits
// its box (wrapped lines included, nothing cut with an ellipsis), lies on the screen, and does not
// run into another text of the same layer; and the window is covered edge to edge, not left with
// bare bars around the layout.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

#include "app/kit/TextFit.h"
#include "platform/render/DrawList.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "tests/app/MenuClient.h"

namespace tiltaro::testing {
namespace {

// One window size in pixels. The name ends up in the test's name.
struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"9:16", 900, 1600}, {"9:21", 900, 2100}, {"3:4", 1200, 1600}};

// The window in reference pixels (the layout is centred in it).
Rect visibleArea(const Shape& s) {
    // Converting both corners and subtracting gives the size as well as the origin, so any offset
    // from centring the layout drops out of the width and height.
    const Vec2 a = windowToReference({0, 0}, s.width, s.height);
    const Vec2 b = windowToReference({float(s.width), float(s.height)}, s.width, s.height);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// Lines the renderer breaks the text into at the box's width: greedy by words.
int lineCount(const Text& t, float width) {
    // With a width of 100, a space of 5 and words of 60, 30 and 20, the first two reach 95; the
    // third would make 120, so it starts line two with used at 20. An empty paragraph between two
    // newlines still counts as a line, a newline at the very end adds none.
    int lines = 0;
    std::istringstream paragraphs(t.text);
    for (std::string paragraph; std::getline(paragraphs, paragraph, '\n');) {
        ++lines;
        float used = 0.0f;
        std::istringstream words(paragraph);
        for (std::string word; words >> word;) {
            // The plain advances, without the estimate's spare, as the renderer breaks lines.
            const float w = app::kit::textWidth(word, t.font, t.fontSize, t.outline) / 1.05f;
            const float space =
                used > 0.0f ? app::kit::textWidth(" ", t.font, t.fontSize) / 1.05f : 0.0f;
            // The first word of a line is taken whatever its width, so a word wider than the box
            // adds no line here. checkTexts measures single words for that reason.
            if (used > 0.0f && used + space + w > width) {
                ++lines;
                used = w;
            } else {
                used += space + w;
            }
        }
    }
    return lines;
}

// A text found on screen with its measurements. The pointer leads into the live scene, so use it
// before the next frame can change or destroy the object.
struct Shown {
    const Text* text;
    Rect box;
    Rect ink;  // where its letters are
    std::string path;
};

// Strict comparisons: rectangles that merely share an edge do not overlap. Spans 0 to 10 and 10 to
// 20 pass as separate.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Climbs to the root first, so the path reads from the root down to the object. Used in failure
// messages.
std::string pathOf(const GameObject& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

// Allows half a pixel on each side, so rounding does not drop a list row that sits exactly at the
// edge of the view.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// Texts in a list count while their row is whole in view; the others are not drawn.
void collect(const GameObject& o, std::vector<Shown>& out, std::optional<Rect> view = {}) {
    // Leaves the whole subtree out, as children of an inactive object are not shown either.
    if (!o.activeInHierarchy()) return;
    // The view is passed by value: it holds for this object and what lies below it, not for its
    // siblings. A list inside a list replaces the outer view.
    if (const ScrollList* list = o.getComponent<ScrollList>()) view = list->viewport();
    if (const Text* t = o.getComponent<Text>(); t && !t->text.empty() && t->color.a > 0.0f) {
        if (const UiRect* r = o.getComponent<UiRect>(); r && (!view || inside(r->rect(), *view))) {
            const Rect box = r->rect();
            // The line count sets the ink's height, centred on the box: at font size 40 one line
            // takes 42 and two take 90. Text too tall for its box therefore sticks out equally
            // above and below.
            const int lines = lineCount(*t, box.w);
            // A wrapped text is taken to fill the box's width, a single line gets its measured
            // width.
            const float width =
                lines > 1 ? box.w : app::kit::textWidth(t->text, t->font, t->fontSize, t->outline);
            // The letters of one line, and the line skip for each one more.
            const float height = t->fontSize * (1.05f + 1.2f * (lines - 1));
            const float x = t->align == TextAlign::Left    ? box.x
                            : t->align == TextAlign::Right ? box.x + box.w - width
                                                           : box.center().x - width / 2;
            out.push_back({t, box, {x, box.center().y - height / 2, width, height}, pathOf(o)});
        }
    }
    for (const GameObject* child : o.children()) collect(*child, out, view);
}

// Checks the texts below one object. Fit and screen limits apply on both calls; ownLayer adds the
// collision checks, which make sense just for the layer in front, since texts of a screen behind
// it may share the same place.
void checkTexts(MenuClient& c, const GameObject& layer, const Shape& shape, bool ownLayer) {
    std::vector<Shown> texts;
    collect(layer, texts);
    const Rect screen = visibleArea(shape);
    for (const Shown& s : texts) {
        SCOPED_TRACE(s.path + " \"" + s.text->text + "\"");
        // The three bytes are the ellipsis character in UTF-8.
        EXPECT_FALSE(s.text->text.ends_with("\xE2\x80\xA6")) << "cut";
        // Lines are estimated from the fonts' advance widths; a little room for rounding.
        EXPECT_LE(s.ink.h, s.box.h + 4.0f) << lineCount(*s.text, s.box.w) << " lines";
        // Catches the long word that lineCount leaves on one line. The width keeps the estimate's
        // spare here, so this is stricter than the wrapping: in a box of 100 a word's plain width
        // may reach about 96.
        for (std::istringstream words(s.text->text); !words.eof();) {
            std::string word;
            words >> word;
            EXPECT_LE(app::kit::textWidth(word, s.text->font, s.text->fontSize, s.text->outline),
                      s.box.w + 1.0f)
                << word;
        }
        // Sideways the letters must be on the screen, while their box may reach past it. Up and
        // down the box itself must fit.
        EXPECT_GE(s.ink.x, screen.x);
        EXPECT_LE(s.ink.x + s.ink.w, screen.x + screen.w);
        EXPECT_GE(s.box.y, screen.y);
        EXPECT_LE(s.box.y + s.box.h, screen.y + screen.h);
    }
    if (!ownLayer) return;
    // The sound button lies over every screen, bottom right.
    if (GameObject* sound = c.app.find("SoundButton")) {
        // Compares the letters, not the box, so a wide box may pass under the button as long as
        // its text stays clear.
        for (const Shown& s : texts) {
            EXPECT_FALSE(overlap(s.ink, UiRect::on(*sound).rect()))
                << s.path << " \"" << s.text->text << "\" runs under the sound button";
        }
    }
    // Starting j after i tests each pair once and keeps a text from being compared with itself.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(overlap(texts[i].ink, texts[j].ink))
                << texts[i].path << " \"" << texts[i].text->text << "\" runs into " << texts[j].path
                << " \"" << texts[j].text->text << "\"";
}

// The window's corners are covered by a picture of the menu, whatever its shape.
void checkCovered(MenuClient& c, const Shape& shape) {
    DrawList list;
    c.app.buildDrawList(list);
    const Rect screen = visibleArea(shape);
    // One reference pixel in from each corner, so the result does not hang on how an exact edge is
    // rounded.
    const Vec2 corners[] = {{screen.x + 1, screen.y + 1},
                            {screen.x + screen.w - 1, screen.y + 1},
                            {screen.x + 1, screen.y + screen.h - 1},
                            {screen.x + screen.w - 1, screen.y + screen.h - 1}};
    for (const Vec2& p : corners) {
        bool covered = false;
        for (const DrawItem& item : list.ui) {
            // Just sprites that are practically opaque count as cover; a faded one would let the
            // bare window show through.
            if (item.kind != DrawItem::Kind::Sprite || item.sprite.color.a < 0.99f) continue;
            const Rect r{item.sprite.center.x - item.sprite.size.x / 2,
                         item.sprite.center.y - item.sprite.size.y / 2, item.sprite.size.x,
                         item.sprite.size.y};
            // Sprites are stored by centre and size, hence the conversion above. One sprite over
            // the point is enough, and different sprites may cover different corners.
            covered = covered || r.contains(p);
        }
        EXPECT_TRUE(covered) << "bare corner at " << p.x << ", " << p.y;
    }
}

// One screen to look at and the way to reach it. go starts from a menu that has run for half a
// second, with a stored account if loggedIn is set. A null layer skips the collision checks and
// keeps the rest.
struct Visit {
    const char* name;
    bool loggedIn;
    std::function<void(MenuClient&)> go;
    const char* layer;  // the object in front whose texts must not run into each other
};
// GoogleTest finds this by its parameter type and prints the name; otherwise it would dump the
// struct's bytes.
void PrintTo(const Visit& v, std::ostream* os) { *os << v.name; }

// Taps in order, then runs 12 frames so the screen can settle. A failed ASSERT returns from this
// helper alone, and the caller's next statement still runs.
void taps(MenuClient& c, std::initializer_list<const char*> names) {
    for (const char* n : names) ASSERT_TRUE(c.tap(n)) << n;
    c.seconds(0.2f);
}

const std::string kLongest = std::string(
    "Your username must be 3 to 20 characters long and use only letters, digits, dots, hyphens "
    "or underscores.");

// Names must be unique and made of letters, digits or underscores, because they become part of the
// test names.
const Visit kVisits[] = {
    {"Guest", false, [](MenuClient&) {}, "GuestScreen"},
    {"Login", false,
     [](MenuClient& c) {
         taps(c, {"GuestLoginButton", "LoginButton"});  // with its message
     },
     "LoginForm"},
    {"RegisterWithTheServicesLongestRule", false,
     [](MenuClient& c) {
         taps(c, {"GuestRegisterButton"});
         // The refusal goes straight to the controller, so no form has to be filled in and no
         // request answered.
         c.menu().onRegistered(backend::WebReply{backend::WebOutcome::Refused, 200, "", kLongest});
         c.seconds(0.2f);
     },
     "RegisterForm"},
    {"Forgot", false,
     [](MenuClient& c) {
         taps(c, {"GuestLoginButton", "ForgotPasswordLink", "SendCodeButton"});
     },
     "ForgotPasswordScreen"},
    {"Reset", false,
     [](MenuClient& c) {
         taps(c, {"GuestLoginButton", "ForgotPasswordLink", "HaveACodeLink", "ResetButton"});
     },
     "ResetPasswordScreen"},
    {"FriendMatch", false, [](MenuClient& c) { taps(c, {"GuestFriendButton"}); },
     "FriendGameScreen"},
    {"CountryPicker", false,
     [](MenuClient& c) {
         taps(c, {"GuestRegisterButton", "RegisterCountry"});
     },
     nullptr},
    {"SoundPanel", false, [](MenuClient& c) { taps(c, {"SoundButton"}); }, "SoundPanel"},
    {"LeaveDialog", false,
     [](MenuClient& c) {
         c.key(KeyEvent::Key::Escape);
         c.seconds(0.2f);
     },
     "LeaveDialog"},
    {"Loading", true,
     [](MenuClient& c) {
         // The test starts the menu with firstRun off, so the flag is set here and the scene
         // loaded again. The requests stay unanswered for the four seconds, which keeps the
         // waiting layer up.
         backend::menuSession(c.app).firstRun = true;
         c.app.loadScene(core::scene::kMenu);
         c.seconds(4.0f);
     },
     "Waiting"},
    {"OfflineMenu", true,
     [](MenuClient& c) {
         backend::menuSession(c.app).firstRun = true;
         c.app.loadScene(core::scene::kMenu);
         // The request must be pending before it can be answered: findPending returns an optional
         // that is dereferenced at once. This frame gives the menu the time to send it.
         c.frame();
         c.fake->answerNetworkError(*c.fake->findPending("getuser.php"));
         c.seconds(1.5f);
     },
     "LoggedIn"},
    {"Menu", true, [](MenuClient&) {}, "LoggedIn"},
    {"Ranks", true, [](MenuClient& c) { taps(c, {"RatingSwitch"}); }, "LoggedIn"},
    {"Profile", true, [](MenuClient& c) { taps(c, {"ProfileButton"}); }, "ProfileScreen"},
    {"EditProfile", true,
     [](MenuClient& c) {
         taps(c, {"ProfileButton", "EditProfileButton"});
         // taps has already run its 12 frames, within which the request is expected to have gone
         // out.
         c.fake->answerNetworkError(*c.fake->findPending("getskin.php"));
         c.seconds(0.2f);
     },
     "EditProfileScreen"},
    {"RankingsFailed", true,
     [](MenuClient& c) {
         taps(c, {"RankingsButton"});
         c.fake->answerNetworkError(*c.fake->findPending("getleague.php"));
         c.seconds(0.2f);
     },
     "TopListPanel"},
    {"RankingsFull", true,
     [](MenuClient& c) {
         taps(c, {"RankingsButton"});
         // Builds one JSON object with 30 players, a comma going before each row but the first.
         // Rows not wholly inside the list's view are left out by collect.
         std::string rows = R"({"players":[)";
         for (int i = 0; i < 30; ++i)
             rows += std::string(i ? "," : "") + R"({"username":"player_number_)" +
                     std::to_string(i) + R"(","rating":"123456","country":"Chile"})";
         c.answer("getleague.php", rows + "]}");
         c.seconds(0.2f);
     },
     "TopListPanel"},
    {"LogoutDialog", true, [](MenuClient& c) { taps(c, {"LogoutButton"}); }, "LogoutPanel"},
    {"DropWindow", true,
     [](MenuClient& c) {
         c.prefs().setString("league_type", "5");
         c.prefs().setString("losestreak", "6");
         // Shows the menu again, so that it is built with the two values just stored.
         c.menu().showLoggedInMenu();
         c.seconds(0.2f);
     },
     "DropWindow"},
};

// The parameter pairs a window shape with a visit, so each screen is tested in each shape.
class MenuLayoutTest : public ::testing::TestWithParam<std::tuple<Shape, Visit>> {};

TEST_P(MenuLayoutTest, TextsFitTheirBoxesAndTheWindowIsCovered) {
    const auto& [shape, visit] = GetParam();
    MenuClient c({.before =
                      [&](AppContext& app) {
                          // Runs before the menu scene is loaded, so the account and the window
                          // size are in place when the layout is first built.
                          if (visit.loggedIn) storedAccount(app);
                          auto& device = dynamic_cast<HeadlessDevice&>(app.device());
                          device.setResolution(shape.width, shape.height, false);
                      },
                  .firstRun = false});
    c.seconds(0.5f);
    visit.go(c);
    // First the looser checks over the whole scene, then the collision checks on the front layer,
    // which must be shown by now.
    for (GameObject* root : c.app.rootObjects()) checkTexts(c, *root, shape, false);
    if (visit.layer) {
        GameObject* front = c.app.find(visit.layer);
        ASSERT_NE(front, nullptr) << visit.layer << " is not shown";
        checkTexts(c, *front, shape, true);
    }
    checkCovered(c, shape);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::ValuesIn(kVisits)),
                         [](const auto& info) {
                             // Test names may not hold a colon, so the visit Menu at 9:16 becomes
                             // Menu_9x16.
                             std::string shape = std::get<0>(info.param).name;
                             for (char& ch : shape)
                                 if (ch == ':') ch = 'x';
                             return std::string(std::get<1>(info.param).name) + "_" + shape;
                         });

}  // namespace
}  // namespace tiltaro::testing
