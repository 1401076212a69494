// Getting around the menu as a phone player does: the back key on every screen and dialog, the
// registration form's checks before anything is sent, and the country picker with its search.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/ui/Dropdown.h"
#include "tests/app/MenuClient.h"

namespace tiltaro::testing {
namespace {

using Key = KeyEvent::Key;

// One row is one run of GoesBackOneStep: loggedIn picks the stored account or a guest, the taps
// lead to a screen, and before and after are compared with front() on either side of the back key.
// An after of "leave_dialog" also makes the test press the key a second time.
struct BackCase {
    const char* name;
    bool loggedIn;
    std::vector<std::string> taps;  // from the home screen to the one the back key leaves
    std::string before, after;
};
// GoogleTest finds this overload by argument lookup and prints the row's name in a failure instead
// of the bytes of the struct.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

// The rows reached by several taps show that the key goes back one screen and not home: Reset is
// three taps deep and returns to forgot_password. The two home rows have no taps, as there is
// nothing behind them but the leave dialog. A name becomes part of a test's name, so it must be
// unique and made of letters, digits or underscores.
const BackCase kBacks[] = {
    {"Login", false, {"GuestLoginButton"}, "login", "guest"},
    {"Register", false, {"GuestRegisterButton"}, "register", "guest"},
    {"Forgot", false, {"GuestLoginButton", "ForgotPasswordLink"}, "forgot_password", "login"},
    {"Reset",
     false,
     {"GuestLoginButton", "ForgotPasswordLink", "HaveACodeLink"},
     "reset_password",
     "forgot_password"},
    {"FriendAsGuest", false, {"GuestFriendButton"}, "friend_match", "guest"},
    {"GuestHome", false, {}, "guest", "leave_dialog"},
    {"CountryPicker",
     false,
     {"GuestRegisterButton", "RegisterCountry"},
     "country_picker",
     "register"},
    {"Profile", true, {"ProfileButton"}, "profile", "menu"},
    {"EditProfile", true, {"ProfileButton", "EditProfileButton"}, "edit_profile", "profile"},
    {"Rankings", true, {"RankingsButton"}, "rankings", "menu"},
    {"FriendLoggedIn", true, {"FriendButton"}, "friend_match", "menu"},
    {"LogoutDialog", true, {"LogoutButton"}, "logout_panel", "menu"},
    {"Home", true, {}, "menu", "leave_dialog"},
};

class MenuBackKeyTest : public ::testing::TestWithParam<BackCase> {};

TEST_P(MenuBackKeyTest, GoesBackOneStep) {
    const BackCase& c = GetParam();
    // A guest gets no hook at all, so nothing is stored for them before the menu starts.
    MenuClient client({.before = c.loggedIn ? storedAccount : nullptr, .firstRun = false});
    client.frame();
    for (const std::string& t : c.taps) ASSERT_TRUE(client.tap(t)) << t;
    client.frame();
    // If the taps ended on another screen, the back key's result would mean nothing, so the test
    // stops here.
    ASSERT_EQ(client.front(), c.before);
    client.key(Key::Escape);
    EXPECT_EQ(client.front(), c.after);
    // The leave dialog's own back key stays in the game.
    if (c.after == "leave_dialog") {
        // The same key that opened the dialog closes it again, so a player who presses it
        // repeatedly swings between home and dialog and never quits that way.
        client.key(Key::Escape);
        EXPECT_EQ(client.front(), c.before);
        EXPECT_FALSE(client.device->quitRequested());
    }
}

// The rows run as Screens/MenuBackKeyTest.GoesBackOneStep/Login and so on, which keeps them apart
// from the plain tests below that use the same suite name without a parameter.
INSTANTIATE_TEST_SUITE_P(Screens, MenuBackKeyTest, ::testing::ValuesIn(kBacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBackKeyTest, ABackKeyWhileTypingOnlyClosesTheKeyboard) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestLoginButton"));
    ASSERT_TRUE(c.tap("login_username"));
    // Without the focus the first Escape would leave the form at once, and the test would no
    // longer cover the keyboard case.
    ASSERT_TRUE(c.field("login_username")->isFocused());
    c.key(Key::Escape);
    EXPECT_EQ(c.front(), "login");
    EXPECT_FALSE(c.field("login_username")->isFocused());
    // With the focus gone, the same key now takes its usual step back.
    c.key(Key::Escape);
    EXPECT_EQ(c.front(), "guest");
}

TEST(MenuBackKeyTest, QuitOnTheLeaveDialogQuits) {
    MenuClient c({.firstRun = false});
    c.frame();
    c.key(Key::Escape);
    // No is the answer that quits, because the dialog asks about staying; the logout panel has its
    // buttons the same way round.
    ASSERT_TRUE(c.tap("LeaveDialogNo"));
    EXPECT_TRUE(c.device->quitRequested());
}

// The registration says what is wrong before it sends anything, keeps saying it until it is
// fixed, and fits its message in the form.
TEST(MenuRegistrationTest, ChecksTheFormBeforeItSends) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestRegisterButton"));
    // Two fields are wrong at once: the name has a space and the password has five characters.
    // Only the name's problem is shown, and the password's turn comes once the name is right.
    ASSERT_TRUE(c.type("register_username", "a b"));
    ASSERT_TRUE(c.type("register_password", "12345"));
    ASSERT_TRUE(c.type("register_email", "ann@example.org"));
    ASSERT_TRUE(c.tap("RegisterButton"));
    EXPECT_EQ(c.requestsTo("register.php"), 0u);
    EXPECT_EQ(c.text("RegisterMessage"),
              "Use only letters, digits, dots, hyphens and underscores in your username.");
    // The wait shows that the message is not a notice that times out.
    c.seconds(5.0f);
    EXPECT_EQ(c.text("RegisterMessage"),
              "Use only letters, digits, dots, hyphens and underscores in your username.");
    // From here the button is not tapped again until the form is right: each new text alone moves
    // the message on, from the characters of the name to its length ("an" is one short of 3) and
    // then to the password.
    ASSERT_TRUE(c.type("register_username", "an"));
    EXPECT_EQ(c.text("RegisterMessage"), "Your username needs at least 3 characters.");
    ASSERT_TRUE(c.type("register_username", "ann"));
    EXPECT_EQ(c.text("RegisterMessage"), "Your password needs at least 6 characters.");
    ASSERT_TRUE(c.type("register_password", "123456"));
    EXPECT_EQ(c.text("RegisterMessage"), "");
    ASSERT_TRUE(c.tap("RegisterButton"));
    // Exactly one request also proves that the first tap, on the faulty form, sent nothing later
    // either.
    ASSERT_EQ(c.requestsTo("register.php"), 1u);
    // A refusal of the service stays as well.
    c.fake->answerOk(
        c.fake->requests().size() - 1,
        R"({"status":"0","error":"This username or e-mail address is already taken."})");
    c.seconds(5.0f);
    EXPECT_EQ(c.text("RegisterMessage"), "This username or e-mail address is already taken.");
}

TEST(MenuRegistrationTest, ThePasswordCanBeShown) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestRegisterButton"));
    ASSERT_TRUE(c.type("register_password", "Secret123"));
    // The field keeps the real text and only masks what it displays, so displayText() is compared
    // here and not text.
    EXPECT_NE(c.field("register_password")->displayText(), "Secret123");
    ASSERT_TRUE(c.tap("register_passwordShow"));
    EXPECT_EQ(c.field("register_password")->displayText(), "Secret123");
    EXPECT_EQ(c.text("register_passwordShow"), "HIDE");
    ASSERT_TRUE(c.tap("register_passwordShow"));
    EXPECT_NE(c.field("register_password")->displayText(), "Secret123");
}

// The country of a new account starts as the phone's region's and can be searched for.
TEST(MenuRegistrationTest, TheCountryStartsFromThePhoneAndCanBeSearched) {
    MenuClient c(
        {.before =
             [](AppContext& app) { dynamic_cast<HeadlessDevice&>(app.device()).region = "CH"; },
         .firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestRegisterButton"));
    EXPECT_EQ(c.text("RegisterCountryText"), "Switzerland");
    EXPECT_EQ(c.sprite("RegisterCountryFlag"), "flagsrounded/switzerland");

    ASSERT_TRUE(c.tap("RegisterCountry"));
    Dropdown* picker = c.app.find("RegisterCountry")->getComponent<Dropdown>();
    ASSERT_TRUE(picker->isOpen());
    // This is the count before anything is typed in the search, so a change to the list of
    // countries has to change it too.
    EXPECT_EQ(picker->shownOptions().size(), 239u);
    // The capitals are deliberate: "KOREA" must find "Korea", so the search ignores case.
    ASSERT_TRUE(c.type("Search", "KOREA"));
    std::vector<std::string> shown;
    // shownOptions() gives indices into options(), not names, and the indices stay those of the
    // full list while a search narrows it.
    for (int i : picker->shownOptions()) shown.push_back(picker->options()[i]);
    EXPECT_EQ(shown, (std::vector<std::string>{"Korea, Democratic People's Republic of",
                                               "Korea, Republic of"}));
    // The rows are named after the index in the full list, so the second match is tapped by its
    // option index and not as "Item 1".
    ASSERT_TRUE(c.tap("Item " + std::to_string(picker->shownOptions()[1])));
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(c.text("RegisterCountryText"), "Korea, Republic of");

    ASSERT_TRUE(c.type("register_username", "ann"));
    ASSERT_TRUE(c.type("register_password", "Secret123"));
    ASSERT_TRUE(c.type("register_email", "ann@example.org"));
    ASSERT_TRUE(c.tap("RegisterButton"));
    // The service gets the country's name just as the picker shows it.
    EXPECT_EQ(c.fake->requests().back().field("country"), "Korea, Republic of");
}

TEST(MenuRegistrationTest, ARegionNoCountryHasLeavesTheDefault) {
    MenuClient c(
        {.before =
             [](AppContext& app) { dynamic_cast<HeadlessDevice&>(app.device()).region = "ZZ"; },
         .firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestRegisterButton"));
    // "ZZ" matches no country, so the form keeps its own default, and changing that default means
    // changing this line.
    EXPECT_EQ(c.text("RegisterCountryText"), "Turkey");
}

// Music and effects have levels of their own, kept on the phone and heard at once.
TEST(MenuSoundTest, MusicAndEffectsHaveTheirOwnLevels) {
    MenuClient c({.firstRun = false});
    c.seconds(0.5f);
    auto* audio = dynamic_cast<NullAudioDevice*>(&c.app.audio());
    // The volumes below can be read only from the null device, so another kind of device ends the
    // test here instead of being dereferenced as null.
    ASSERT_NE(audio, nullptr);
    AudioSource* music = c.app.find("MenuMusic")->getComponent<AudioSource>();
    ASSERT_TRUE(music->isPlaying());
    // The volume at full level is the yardstick, so the checks hold whatever loudness the music
    // itself has.
    const float full = audio->volume(music->voice());
    ASSERT_TRUE(c.tap("SoundButton"));
    EXPECT_EQ(c.front(), "sound_panel");
    // Three steps down from 10 leave 7, which is shown as 70 % and scales the playing voice by 0.7
    // without a restart of the music.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.tap("MusicDown"));
    c.frame();
    EXPECT_EQ(c.prefs().getInt("musicvolume"), 7);
    EXPECT_NEAR(audio->volume(music->voice()), full * 0.7f, 1e-4f);
    EXPECT_EQ(c.text("MusicValue"), "70 %");
    // Twelve taps are more than the ten steps from full to silent, so the last ones meet a level
    // of 0 and must leave it there instead of going negative.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(c.tap("EffectsDown"));
    EXPECT_EQ(c.prefs().getInt("effectsvolume"), 0);
    // The effects are silent, the music is not.
    AudioSource* click = c.app.find("MenuSounds")->getComponent<AudioSource>();
    // The sound is played first so that the voice read next is one started at the new level.
    click->play();
    EXPECT_EQ(audio->volume(click->voice()), 0.0f);
    EXPECT_NEAR(audio->volume(music->voice()), full * 0.7f, 1e-4f);
    c.key(KeyEvent::Key::Escape);
    EXPECT_EQ(c.front(), "guest");

    // The next start keeps both.
    MenuClient again({.before =
                          [&](AppContext& app) {
                              // The hook writes the levels itself, so this half checks that a
                              // start reads them; that the buttons store them was checked above.
                              app.prefs().setInt("musicvolume", 7);
                              app.prefs().setInt("effectsvolume", 0);
                          },
                      .firstRun = false});
    again.seconds(0.5f);
    // The stored steps become factors in tenths: 7 gives 0.7 and 0 gives 0.0.
    EXPECT_FLOAT_EQ(again.app.service<AudioMix>().music, 0.7f);
    EXPECT_FLOAT_EQ(again.app.service<AudioMix>().effects, 0.0f);
}

// The friend code: its own keypad for joining, and copy or share for hosting.
TEST(MenuFriendCodeTest, AKeypadForTheCodeAndCopyOrShareForTheHost) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestFriendButton"));
    // The field takes four digits: 4, 8, 2, 9 fill it, the 7 is dropped, KeyBack removes the 9 and
    // the 1 completes 4821. If the 7 were taken, the result would be 48291.
    for (const char* key : {"Key4", "Key8", "Key2", "Key9", "Key7", "KeyBack", "Key1"})
        ASSERT_TRUE(c.tap(key)) << key;
    EXPECT_EQ(c.field("joinCode")->text, "4821");
    const std::string code = c.text("hostCode");
    ASSERT_TRUE(c.tap("CopyCodeButton"));
    // The clipboard holds the bare code, ready to paste, while the shared text below may have
    // words around it and only has to contain it.
    EXPECT_EQ(c.device->clipboard, code);
    ASSERT_TRUE(c.tap("ShareCodeButton"));
    ASSERT_EQ(c.device->shared.size(), 1u);
    EXPECT_NE(c.device->shared[0].find(code), std::string::npos);
    ASSERT_TRUE(c.tap("JoinButton"));
    c.frame();
    // The code typed on the keypad is handed to the match through this key.
    EXPECT_EQ(c.prefs().getString("room_name"), "4821");
}

}  // namespace
}  // namespace tiltaro::testing
