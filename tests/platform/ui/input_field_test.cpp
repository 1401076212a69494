/*
 * Types into input fields through the harness and checks the stored text, the label that shows it
 * and the on/off requests sent to the text input service. The fixture records those requests and
 * the fields' callbacks in vectors shared by every field of a test, so the order of events across
 * fields can be compared as well. A field must gain focus, by a tap or focus(), before typed text
 * or keys reach it. The last test checks the UTF-8 helpers directly.
 */
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "platform/input/TextInputService.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Utf8.h"

namespace tiltaro {
namespace {

using uitest::UiHarness;

struct FieldFixture : ::testing::Test {
    // Declared before the app: fields report their last end of edit while it is torn down.
    std::vector<bool> keyboard;  // what the window host was asked
    // Texts reported by value changes and by ends of edit, in the order they came, from all fields
    // together.
    std::vector<std::string> values, ends;
    UiHarness h;

    void SetUp() override {
        h.app.service<TextInputService>().setHandler([this](bool on) { keyboard.push_back(on); });
        // Tests start with an empty record even if setting the handler already calls it.
        keyboard.clear();
    }
    // Builds a field with an image and a child label of the same size, hooks up the shared records
    // and runs a frame. The object belongs to the app, so the returned reference is good only
    // until that object is destroyed.
    InputField& field(const std::string& name, Rect r) {
        GameObject& o = h.box(name, r);
        o.addComponent<Image>();
        InputField& f = o.addComponent<InputField>();
        GameObject& label = h.box("Text", {0, 0, r.w, r.h}, &o);
        f.textComponent = &label.addComponent<Text>();
        f.onValueChanged = [this](const std::string& s) { values.push_back(s); };
        f.onEndEdit = [this](const std::string& s) { ends.push_back(s); };
        h.frame();
        return f;
    }
};

constexpr Rect kUser{100, 400, 700, 100};
// The centres of the two fields, which do not overlap: one spans y 400..500, the other 600..700.
constexpr Vec2 kUserTap{450, 450};
constexpr Rect kPass{100, 600, 700, 100};
constexpr Vec2 kPassTap{450, 650};

TEST_F(FieldFixture, TapFocusesTypingBackspaceAndEnterEdit) {
    InputField& f = field("login_username", kUser);
    h.type("ignored");  // no focus yet
    EXPECT_EQ(f.text, "");

    h.tap(kUserTap);
    EXPECT_TRUE(f.isFocused());
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    h.type("ab");
    h.type("c");
    h.key(KeyEvent::Key::Backspace);
    EXPECT_EQ(f.text, "ab");
    // Each edit reports the whole text after it, not just the part that was added or removed.
    EXPECT_EQ(values, (std::vector<std::string>{"ab", "abc", "ab"}));
    h.key(KeyEvent::Key::Enter);
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    EXPECT_EQ(ends, std::vector<std::string>{"ab"});
    h.type("zz");
    EXPECT_EQ(f.text, "ab");
}

TEST_F(FieldFixture, ShowsPlaceholderThenTextWithCaretWhileFocused) {
    InputField& f = field("login_username", kUser);
    f.placeholder = "Username";
    h.frame();
    EXPECT_EQ(f.textComponent->text, "Username");
    EXPECT_EQ(f.textComponent->color, f.placeholderColor);
    h.tap(kUserTap);
    h.type("kim");
    // The test does not depend on where the blink starts: it watches 60 frames, one second, and
    // asks that both states turn up. While hidden, the caret is replaced by a space.
    bool caretSeen = false, caretHidden = false;
    for (int i = 0; i < 60; ++i) {
        h.frame();
        caretSeen |= f.textComponent->text == "kim|";
        caretHidden |= f.textComponent->text == "kim ";
    }
    EXPECT_TRUE(caretSeen);
    EXPECT_TRUE(caretHidden);  // it blinks
    EXPECT_EQ(f.textComponent->color, f.textColor);
    h.key(KeyEvent::Key::Enter);
    EXPECT_EQ(f.textComponent->text, "kim");
}

// The mask is counted in characters, so the two-byte letter gives one bullet. displayText()
// follows a new mask at once, while the label is checked after a frame.
TEST_F(FieldFixture, PasswordShowsOneMaskPerCharacter) {
    InputField& f = field("login_password", kPass);
    f.contentType = InputField::ContentType::Password;
    f.text = "p\xC3\xA4ss";  // "päss": four characters, five bytes
    h.frame();
    EXPECT_EQ(f.displayText(), "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(f.textComponent->text, "\u2022\u2022\u2022\u2022");
    f.maskCharacter = "*";
    EXPECT_EQ(f.displayText(), "****");
    EXPECT_EQ(f.text, "p\xC3\xA4ss");  // the real text is kept
}

// Limit 0 means no limit. In the third case four two-byte characters are cut to three, which is
// six bytes; a limit by bytes would have split the second one.
TEST_F(FieldFixture, TypingStopsAtTheCharacterLimit) {
    struct Case {
        int limit;
        std::vector<std::string> typed;
        std::string expected;
    };
    const Case cases[] = {
        {4, {"abcdef"}, "abcd"},
        {4, {"ab", "cd", "ef"}, "abcd"},
        {3, {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9\xC3\xA9"},  // by character
        {0, {"a long name without limit"}, "a long name without limit"},
    };
    for (const Case& c : cases) {
        InputField& f = field("f", kUser);
        f.characterLimit = c.limit;
        f.focus();
        for (const std::string& t : c.typed) h.type(t);
        EXPECT_EQ(f.text, c.expected) << c.limit;
        f.endEdit();
        // Removes the field before the next case puts another one in the same place.
        h.app.destroy(f.gameObject());
    }
}

TEST_F(FieldFixture, BrokenOrControlInputIsDropped) {
    InputField& f = field("f", kUser);
    f.focus();
    // The literals are split because a hex escape takes in every hex digit that follows: \x01b
    // would be read as one escape and the letter b would be lost.
    h.type(
        "a\x01"
        "b\xFF\xC3");  // a control byte, a stray byte, a cut sequence
    h.type(
        "\xED\xA0\x80"
        "c\x7F");  // an encoded surrogate and DEL
    EXPECT_EQ(f.text, "abc");
}

// Typing "a€" is one change and the two effective backspaces are one each. The third finds empty
// text and reports nothing, so the count is 3.
TEST_F(FieldFixture, BackspaceRemovesAWholeCharacter) {
    InputField& f = field("f", kUser);
    f.focus();
    h.type("a\xE2\x82\xAC");  // "a€"
    h.key(KeyEvent::Key::Backspace);
    EXPECT_EQ(f.text, "a");
    h.key(KeyEvent::Key::Backspace);
    h.key(KeyEvent::Key::Backspace);  // on empty text: nothing
    EXPECT_EQ(f.text, "");
    EXPECT_EQ(values.size(), 3u);
}

// Moving focus ends the first edit and reports it, yet text input is active afterwards. Only the
// tap on empty screen turns it off.
TEST_F(FieldFixture, TapElsewhereEndsEditAndTapOnAnotherFieldMovesFocus) {
    InputField& user = field("login_username", kUser);
    InputField& pass = field("login_password", kPass);
    h.tap(kUserTap);
    h.type("kim");
    h.tap(kPassTap);
    EXPECT_FALSE(user.isFocused());
    EXPECT_TRUE(pass.isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"kim"});
    EXPECT_TRUE(h.app.service<TextInputService>().textInputActive());
    h.type("pw");
    EXPECT_EQ(user.text, "kim");
    EXPECT_EQ(pass.text, "pw");

    h.tap({450, 1300});  // empty screen
    EXPECT_FALSE(pass.isFocused());
    EXPECT_FALSE(h.app.service<TextInputService>().textInputActive());
    EXPECT_EQ(ends, (std::vector<std::string>{"kim", "pw"}));
}

// Deactivation ends focus and text input at once; no frame runs before the checks.
TEST_F(FieldFixture, HidingAFocusedFieldStopsTextEntry) {
    InputField& f = field("f", kUser);
    h.tap(kUserTap);
    f.gameObject().setActive(false);
    EXPECT_FALSE(f.isFocused());
    EXPECT_FALSE(h.app.service<TextInputService>().textInputActive());
}

// The change is reported with the cut text. Setting "abc" again leaves the text as it is, so no
// second report comes.
TEST_F(FieldFixture, SetTextCutsToTheLimitAndReportsChanges) {
    InputField& f = field("f", kUser);
    f.characterLimit = 3;
    f.setText("abcdef");
    EXPECT_EQ(f.text, "abc");
    f.setText("abc");
    EXPECT_EQ(values, std::vector<std::string>{"abc"});
}

TEST_F(FieldFixture, NotInteractableIgnoresTaps) {
    InputField& f = field("f", kUser);
    f.interactable = false;
    h.tap(kUserTap);
    EXPECT_FALSE(f.isFocused());
    EXPECT_TRUE(keyboard.empty());
}

// The sample holds characters of 1, 2, 3 and 4 bytes: 10 bytes, length 4. A prefix longer than the
// text returns all of it, and popBack() removes all four bytes of the last character.
TEST(Utf8, LengthPrefixAndPopBack) {
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    EXPECT_EQ(utf8::length(s), 4u);
    EXPECT_EQ(utf8::prefix(s, 2), "a\xC3\xA9");
    EXPECT_EQ(utf8::prefix(s, 9), s);
    std::string t = s;
    utf8::popBack(t);
    EXPECT_EQ(t, "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(utf8::sanitize(s), s);
    EXPECT_EQ(utf8::sanitize("\xC0\x80x"), "x");  // overlong NUL
}

}  // namespace
}  // namespace tiltaro
