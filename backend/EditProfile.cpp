/*
 * Runs the profile changes as requests whose replies are handled later. CallScreen() shows the
 * screen and asks for the current skin; a button then sends a skin, password or country through
 * post(), and the reply either shows an error or updates the labels and the stored values. A skin
 * change takes two requests: setSkin() is followed by getSkin(true), whose answer is what gets
 * marked and stored.
 */
#include "backend/EditProfile.h"

#include <span>
#include <vector>

#include "backend/BackendClient.h"
#include "backend/Countries.h"
#include "backend/FormChecks.h"
#include "backend/MenuWidgets.h"
#include "core/ProfileStore.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Dropdown.h"

namespace tiltaro::backend {

namespace {
constexpr std::string_view kNoSkin = webapi::kSkinUnknown;
constexpr const char* kChosen = "CHOSEN";
}  // namespace

// invoke() schedules these two by name, so the strings must match those used at the calls further
// down.
EditProfile::EditProfile() {
    defineOperation("FixCountry", [this] { FixCountry(); });
    defineOperation("ClearStatus", [this] { ClearStatus(); });
}

void EditProfile::start() {
    // Filled only while empty, so a list that already has entries does not get the countries
    // twice.
    if (CountryDropdown && CountryDropdown->options().empty()) {
        std::span<const char* const> names = countryNames();
        CountryDropdown->addOptions(std::vector<std::string>(names.begin(), names.end()));
    }
    setText(UserName, app().prefs().getString("username"));
    setText(StatusText, "");
}

void EditProfile::click() {
    if (Click) Click->play();
}

// Why a change failed, in the error label, until a later change goes through.
void EditProfile::failed(const WebReply& r) { setText(ErrorText, r.message); }

// Skins count from 1 and the array from 0, so skin 3 reads buttons[2]. A number outside 1 to 4 or
// an unset button gives null.
Text* EditProfile::skinLabel(int skin) const {
    Button* buttons[] = {Skin1Button, Skin2Button, Skin3Button, Skin4Button};
    if (skin < 1 || skin > 4 || !buttons[skin - 1]) return nullptr;
    return buttons[skin - 1]->gameObject().getComponentInChildren<Text>();
}

template <std::size_t N>
void EditProfile::post(const webapi::Exchange<N>& exchange,
                       const std::array<std::string, N>& values,
                       std::function<void(const WebReply&)> done) {
    // The object's life token is the owner, so a reply that comes after the object is gone is not
    // delivered; the handlers rely on this when they capture `this`. No wait is passed, so the
    // exchange gets no deadline.
    BackendClient::of(app()).send(exchange, values, gameObject().lifeToken(),
                                  [this, done = std::move(done)](const WebReply& r) {
                                      // A change that went through ends the last one's error.
                                      if (r.ok()) setText(ErrorText, "");
                                      done(r);
                                  });
}

void EditProfile::CallScreen() {
    for (GameObject* screen :
         {LoginForm, RegisterForm, LoggedIn, GuestScreen, ProfileScreen, FriendGameScreen})
        setActive(screen, false);
    setActive(EditProfileScreen, true);
    click();
    invoke("FixCountry", 0.05f);
    getSkin(false);
    setText(StatusText, "");
}

void EditProfile::FixCountry() {
    if (!CountryDropdown) return;
    const std::string country = app().prefs().getString("country");
    const auto& options = CountryDropdown->options();
    // Index 0 stays when the stored country is not in the list, and the flag below then shows that
    // first entry.
    int index = 0;
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i] == country) {
            index = static_cast<int>(i);
            break;
        }
    CountryDropdown->setValueWithoutNotify(index);
    if (CountryFlag) CountryFlag->setSprite(core::flagResource(CountryDropdown->selectedText()));
}

void EditProfile::ClearStatus() { setText(StatusText, ""); }

// newSkin tells a reply that confirms a change from one that only fills the screen. For "3" both
// clear the four labels and mark the third button; only with newSkin true is "3" also stored as
// skincolor and "Skin Set!" shown for two seconds.
void EditProfile::getSkin(bool newSkin) {
    post(webapi::kGetSkin, {app().prefs().getString("id")}, [this, newSkin](const WebReply& r) {
        if (!r.ok()) {
            failed(r);
            return;
        }
        if (r.body == kNoSkin) {
            setText(skinLabel(1), kChosen);
            return;
        }
        for (int skin = 1; skin <= 4; ++skin) setText(skinLabel(skin), "");
        // Text that is not a number becomes 0, which the range test below refuses like any other
        // wrong number.
        const int skin = core::parseIntOr(r.body, 0);
        if (skin < 1 || skin > 4) {
            // Stored, it would name hand images that do not exist.
            log().error("Skin reply is not a skin 1 to 4: \"" + r.body.substr(0, 40) + "\"");
            return;
        }
        setText(skinLabel(skin), kChosen);
        if (!newSkin) return;
        setText(StatusText, "Skin Set!");
        invoke("ClearStatus", 2.0f);
        app().prefs().setString("skincolor", r.body);
    });
}

void EditProfile::setSkin(const std::string& skin) {
    post(webapi::kChangeSkin, {skin, app().prefs().getString("id")}, [this](const WebReply& r) {
        if (!r.ok()) {
            failed(r);
            return;
        }
        // The backend's answer, not the button pressed, decides the skin.
        getSkin(true);
    });
}

void EditProfile::SetSkin(int skin) {
    setSkin(std::to_string(skin));
    click();
}

void EditProfile::setPassword(const std::string& pass) {
    // pass is captured by copy, so the password stored is the one that was sent, even if the field
    // is edited before the reply.
    post(webapi::kChangePassword, {pass, app().prefs().getString("id")},
         [this, pass](const WebReply& r) {
             if (!r.ok()) {
                 failed(r);
                 return;
             }
             setText(StatusText, r.body);
             AppContext& a = app();
             core::profile::writeKey(a.prefs(), a.credentials(), "password", pass);
         });
}

void EditProfile::ChangePassword() {
    click();
    const std::string typed = newPassword ? newPassword->text : std::string();
    // Said at once rather than sent for the service to refuse.
    if (auto problem = passwordProblem(typed)) {
        setText(ErrorText, *problem);
        return;
    }
    setPassword(typed);
}

void EditProfile::SetNewCountry(const std::string& country) {
    post(webapi::kChangeCountry, {country, app().prefs().getString("id")},
         [this, country](const WebReply& r) {
             if (!r.ok()) {
                 failed(r);
                 return;
             }
             setText(StatusText, "Flag Set!");
             invoke("ClearStatus", 2.0f);
             app().prefs().setString("country", country);
             // The selection may have moved while the request was under way, so the dropdown goes
             // back to the country that was accepted. A name not in the list leaves it as it is.
             if (CountryDropdown) {
                 const auto& options = CountryDropdown->options();
                 for (size_t i = 0; i < options.size(); ++i)
                     if (options[i] == country) {
                         CountryDropdown->setValueWithoutNotify(static_cast<int>(i));
                         break;
                     }
             }
             if (CountryFlag) CountryFlag->setSprite(core::flagResource(country));
         });
}

void EditProfile::ChangeCountry() {
    SetNewCountry(CountryDropdown ? CountryDropdown->selectedText() : std::string());
    click();
}

}  // namespace tiltaro::backend
