// The profile editor: the picker preset, the skin buttons following the backend's answer, the
// password kept only after the backend took it, the country with its flag, and why a change failed.
#include <gtest/gtest.h>

#include "backend/EditProfile.h"
#include "core/ProfileStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// Drives the profile editor on a hand-built tree of widgets over the scripted HTTP client and
// checks what the player sees and what the stores keep. A test calls an editor method, which puts
// a request on the fake; answer() then ends that request and ticks so that the reply reaches the
// editor. Labels and texts are read from the widgets, stored values from the client's prefs and
// credentials. The expected order is the same throughout: request first, backend's reply second,
// stored value last.
class EditProfileTest : public ::testing::Test {
protected:
    // The editor's pointers are filled in after addComponent but before flushPending and tick. The
    // editor's starting work uses them: the first test finds the country list and the name in
    // place without another tick. A new widget the editor needs at its start has to be wired above
    // the flush as well.
    EditProfileTest() {
        AppContext& app = b->app;
        GameObject& root = app.createObject("EditProfile");
        editor = &root.addComponent<backend::EditProfile>();
        screen = &app.createObject("EditProfileScreen");
        screen->setActive(false);
        loggedIn = &app.createObject("LoggedIn");
        editor->EditProfileScreen = screen;
        editor->LoggedIn = loggedIn;
        // Addresses of the editor's own button fields, so that the loop can assign them by index.
        // The editor is handed the buttons alone; the text each one shows sits on a child object,
        // which the test keeps in skins at the same index.
        Button** buttons[] = {&editor->Skin1Button, &editor->Skin2Button, &editor->Skin3Button,
                              &editor->Skin4Button};
        for (int i = 0; i < 4; ++i) {
            GameObject& button =
                app.createObject("Skin" + std::to_string(i + 1) + "Button", "Untagged", &root);
            *buttons[i] = &button.addComponent<Button>();
            skins[i] = &app.createObject("Label", "Untagged", &button).addComponent<Text>();
        }
        editor->CountryDropdown =
            &app.createObject("CountryDropdown", "Untagged", &root).addComponent<Dropdown>();
        editor->CountryFlag =
            &app.createObject("CountryFlag", "Untagged", &root).addComponent<Image>();
        editor->newPassword =
            &app.createObject("NewPassword", "Untagged", &root).addComponent<InputField>();
        editor->UserName = &app.createObject("UserName", "Untagged", &root).addComponent<Text>();
        editor->ErrorText = &app.createObject("ErrorText", "Untagged", &root).addComponent<Text>();
        editor->StatusText =
            &app.createObject("StatusText", "Untagged", &root).addComponent<Text>();
        editor->Click = &root.addComponent<AudioSource>();
        app.flushPending();
        b->tick();
    }

    // The label texts in button order: index 0 belongs to skin 1, index 3 to skin 4.
    std::vector<std::string> skinLabels() const {
        std::vector<std::string> out;
        for (Text* t : skins) out.push_back(t->text);
        return out;
    }
    // Ends a pending request to the script with a successful reply. The request must already be
    // waiting. ASSERT_TRUE leaves just this helper when it isn't, so the calling test records the
    // failure and still runs on.
    void answer(const std::string& script, const std::string& body) {
        auto i = b.fake->findPending(script);
        ASSERT_TRUE(i) << script;
        b.fake->answerOk(*i, body);
        b->tick();
    }
    void fail(const std::string& script) {
        auto i = b.fake->findPending(script);
        ASSERT_TRUE(i) << script;
        b.fake->answerHttpError(*i, 500);
        b->tick();
    }

    // Owns the app and with it every object the constructor creates; the pointers below are plain
    // references into it and are valid as long as it lives.
    FakeBackend b;
    backend::EditProfile* editor = nullptr;
    GameObject* screen = nullptr;
    GameObject* loggedIn = nullptr;
    Text* skins[4] = {};
};

TEST_F(EditProfileTest, StartFillsTheCountriesAndTheName) {
    const auto& options = editor->CountryDropdown->options();
    ASSERT_EQ(options.size(), 239u);
    EXPECT_EQ(options.front(), "Afghanistan");
    EXPECT_EQ(options.back(), "Zimbabwe");
    EXPECT_EQ(editor->UserName->text, "ann");
}

// A stored country that is in the list is preselected; one that isn't, such as Atlantis, falls
// back to the first entry, Afghanistan. The value 100 is a marker: still being there right after
// CallScreen shows that the preset is applied by a later tick.
TEST_F(EditProfileTest, OpeningPresetsTheStoredCountryAFrameLater) {
    for (const char* stored : {"Turkey", "Atlantis"}) {
        SCOPED_TRACE(stored);
        b->prefs->setString("country", stored);
        editor->CountryDropdown->setValueWithoutNotify(100);
        editor->CallScreen();
        EXPECT_TRUE(screen->activeSelf());
        EXPECT_FALSE(loggedIn->activeSelf());
        EXPECT_EQ(editor->CountryDropdown->value(), 100);
        b->tick(4);
        const std::string shown = std::string(stored) == "Turkey" ? "Turkey" : "Afghanistan";
        EXPECT_EQ(editor->CountryDropdown->selectedText(), shown);
        // Opening the screen also asks for the skin. Answering here leaves no old getskin.php
        // request for the next round to pick up.
        answer("getskin.php", "1");
    }
}

// The stored skin 1 and the answered skin 3 differ on purpose, so the mark can only come from the
// reply, and the unchanged 1 shows that merely opening the screen doesn't write.
TEST_F(EditProfileTest, SkinQueryMarksOnlyTheBackendsSkinAndStoresNothing) {
    b->prefs->setString("skincolor", "1");
    editor->CallScreen();
    answer("getskin.php", "3");
    EXPECT_EQ(skinLabels(), (std::vector<std::string>{"", "", "CHOSEN", ""}));
    EXPECT_EQ(b->prefs->getString("skincolor"), "1");
    EXPECT_EQ(editor->StatusText->text, "");
}

// A skin change takes two exchanges: changeskin.php sends the choice, and its "Skin Set" reply
// makes the editor ask getskin.php what is now in force. Skin 2 is requested and 4 is answered,
// and 4 is what gets marked and stored.
TEST_F(EditProfileTest, SkinButtonSetsWhatTheBackendAnswers) {
    editor->SetSkin2();
    EXPECT_EQ(editor->Click->playCount(), 1);
    EXPECT_EQ(b.fake->requests().back().field("skin"), "2");
    answer("changeskin.php", "Skin Set");
    // The backend's answer decides, not the button.
    answer("getskin.php", "4");
    EXPECT_EQ(skinLabels(), (std::vector<std::string>{"", "", "", "CHOSEN"}));
    EXPECT_EQ(b->prefs->getString("skincolor"), "4");
    EXPECT_EQ(editor->StatusText->text, "Skin Set!");
    // The status text is timed: it is still up after 115 ticks and gone after 125.
    b->tick(115);
    EXPECT_EQ(editor->StatusText->text, "Skin Set!");
    b->tick(10);
    EXPECT_EQ(editor->StatusText->text, "");
}

TEST_F(EditProfileTest, SkinRepliesThatAreNoSkin) {
    struct Reply {
        const char* body;
        std::vector<std::string> labels;
    };
    // The expected labels tell three results apart. The problem text marks the first button and
    // leaves the other three alone, a page of HTML touches none, and a number without a button or
    // an empty body clears all four.
    const Reply replies[] = {
        {"A problem occured", {"CHOSEN", "old", "old", "old"}},
        // Not the service's answer: the marks stay as they are.
        {"<html>oops</html>", {"old", "old", "old", "old"}},
        {"7", {"", "", "", ""}},
        {"", {"", "", "", ""}},
    };
    for (const Reply& r : replies) {
        SCOPED_TRACE(r.body);
        // A value the editor doesn't write itself, so a label left alone can be told from one that
        // was cleared.
        for (Text* t : skins) t->text = "old";
        b->prefs->setString("skincolor", "2");
        editor->getSkin(true);
        answer("getskin.php", r.body);
        EXPECT_EQ(skinLabels(), r.labels);
        // A skin outside 1 to 4 would name hand images that do not exist: never stored.
        EXPECT_EQ(b->prefs->getString("skincolor"), "2");
        EXPECT_EQ(editor->StatusText->text, "");
    }
}

// While the request is under way the old password must stay stored: if the change failed after an
// early write, the next login would use a password the backend doesn't know.
TEST_F(EditProfileTest, PasswordIsKeptOnlyAfterTheBackendTookIt) {
    b->credentials->store({"ann", "old-pass"});
    editor->newPassword->setText("n3w-pass");
    editor->ChangePassword();
    EXPECT_EQ(b.fake->requests().back().field("pass"), "n3w-pass");
    EXPECT_EQ(core::profile::readPassword(*b->credentials), "old-pass");
    answer("changepassword.php", "Your password has been changed.");
    EXPECT_EQ(core::profile::readPassword(*b->credentials), "n3w-pass");
    EXPECT_EQ(editor->StatusText->text, "Your password has been changed.");

    // A password the service would refuse is not sent: the editor says why at once.
    const size_t sent = b.fake->requests().size();
    // An empty and a three-character password both fall short of the six required. The unchanged
    // request count proves that the refusal is made locally.
    for (const char* typed : {"", "abc"}) {
        editor->newPassword->setText(typed);
        editor->ChangePassword();
        EXPECT_EQ(b.fake->requests().size(), sent) << typed;
        EXPECT_EQ(editor->ErrorText->text, "Your password needs at least 6 characters.");
    }
    EXPECT_EQ(core::profile::readPassword(*b->credentials), "n3w-pass");
}

// The chosen country has a comma and spaces to test the flag's name: it is put in lower case,
// spaces become hyphens and the comma stays, giving "korea,-republic-of". The stored country is
// still Turkey until the reply arrives.
TEST_F(EditProfileTest, CountryChangeSetsTheFlagAfterTheBackendTookIt) {
    auto& picker = *editor->CountryDropdown;
    const auto& options = picker.options();
    const int korea = static_cast<int>(
        std::find(options.begin(), options.end(), "Korea, Republic of") - options.begin());
    picker.setValue(korea);
    editor->ChangeCountry();
    EXPECT_EQ(b.fake->requests().back().field("country"), "Korea, Republic of");
    EXPECT_EQ(b->prefs->getString("country"), "Turkey");
    answer("changecountry.php", "Country Set");
    EXPECT_EQ(b->prefs->getString("country"), "Korea, Republic of");
    EXPECT_EQ(editor->StatusText->text, "Flag Set!");
    EXPECT_EQ(editor->CountryFlag->sprite, "flagsrounded/korea,-republic-of");
    EXPECT_EQ(picker.selectedText(), "Korea, Republic of");
    b->tick(125);
    EXPECT_EQ(editor->StatusText->text, "");
}

// A failed change says why: the service's own reason when it refused, else what kept it from
// the service. It stays until a later change goes through, and nothing is stored.
TEST_F(EditProfileTest, AFailedChangeSaysWhyUntilOneGoesThrough) {
    // Every way to start an exchange is paired with the script it calls, and each is run against
    // all three failures, twelve rounds in all. getskin.php has its own row because it is the
    // second half of a skin change and can fail by itself.
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"changeskin.php", [&] { editor->SetSkin3(); }},
        {"getskin.php", [&] { editor->getSkin(true); }},
        {"changecountry.php", [&] { editor->ChangeCountry(); }},
        {"changepassword.php",
         [&] {
             // Long enough to pass the editor's own length check; a shorter one would send no
             // request to fail.
             editor->newPassword->setText("Long-enough-1");
             editor->ChangePassword();
         }},
    };
    // A 400 carries the service's reason in its body, which is shown with a capital and a full
    // stop: "unknown country" becomes "Unknown country." A 500 and a network error bring no such
    // reason, so the general message for the outcome is expected.
    const std::pair<std::function<void(FakeHttpClient&, size_t)>, std::string> failures[] = {
        {[](FakeHttpClient& f, size_t i) { f.answerHttpError(i, 400, {}, "unknown country"); },
         "Unknown country."},
        {[](FakeHttpClient& f, size_t i) { f.answerHttpError(i, 500); },
         backend::outcomeMessage(backend::WebOutcome::Broken)},
        {[](FakeHttpClient& f, size_t i) { f.answerNetworkError(i); },
         backend::outcomeMessage(backend::WebOutcome::Offline)},
    };
    b->credentials->store({"ann", "old-pass"});
    for (const auto& [script, start] : starts) {
        for (const auto& [failure, message] : failures) {
            SCOPED_TRACE(std::string(script) + ": " + message);
            start();
            auto i = b.fake->findPending(script);
            ASSERT_TRUE(i);
            failure(*b.fake, *i);
            // Well past the 125 ticks after which a status text has gone, so this shows that the
            // error isn't on the same timer.
            b->tick(200);
            EXPECT_EQ(editor->ErrorText->text, message);
            // A refused skin change must not go on to its second exchange, and a failed skin query
            // must not be sent again.
            EXPECT_FALSE(b.fake->findPending("getskin.php"));
        }
    }
    EXPECT_EQ(b->prefs->getString("country"), "Turkey");
    // The fixture stores no skincolor, so the mere presence of the key would mean that a failed
    // change had written one.
    EXPECT_FALSE(b->prefs->hasKey("skincolor"));
    EXPECT_EQ(core::profile::readPassword(*b->credentials), "old-pass");
    // One success is enough to clear the error, even though the last failure came from a different
    // kind of change.
    editor->ChangeCountry();
    answer("changecountry.php", "Country Set");
    EXPECT_EQ(editor->ErrorText->text, "");
}

}  // namespace
}  // namespace tiltaro::testing
