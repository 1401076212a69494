// The profile-editing screen of the main menu: one of four hand skins, a new password and a
// country from the fixed list. Every change is made on the backend first and stored on the device
// only after the backend has accepted it.
#pragma once

#include <array>
#include <string>

#include "backend/WebReply.h"
#include "platform/engine/Component.h"
#include "protocol/web/Exchanges.h"

namespace tiltaro {
class AudioSource;
class Button;
class Dropdown;
class Image;
class InputField;
class Text;
}  // namespace tiltaro

namespace tiltaro::backend {

class EditProfile : public Component {
public:
    EditProfile();
    void start() override;

    // Buttons.
    void CallScreen();
    void ChangePassword();
    void ChangeCountry();
    void SetSkin1() { SetSkin(1); }
    void SetSkin2() { SetSkin(2); }
    void SetSkin3() { SetSkin(3); }
    void SetSkin4() { SetSkin(4); }
    // Scheduled.
    void FixCountry();
    void ClearStatus();
    // Exchanges.
    void setPassword(const std::string& pass);
    void setSkin(const std::string& skin);
    void SetNewCountry(const std::string& country);
    void getSkin(bool newSkin);

    // The screens shared with the menu controller.
    GameObject *LoginForm = nullptr, *RegisterForm = nullptr, *LoggedIn = nullptr,
               *GuestScreen = nullptr, *ProfileScreen = nullptr, *FriendGameScreen = nullptr,
               *EditProfileScreen = nullptr;
    Image* CountryFlag = nullptr;
    // Each with a text label inside, "CHOSEN" on the skin the backend has.
    Button *Skin1Button = nullptr, *Skin2Button = nullptr, *Skin3Button = nullptr,
           *Skin4Button = nullptr;
    Dropdown* CountryDropdown = nullptr;
    InputField* newPassword = nullptr;
    Text* UserName = nullptr;
    Text* ErrorText = nullptr;
    Text* StatusText = nullptr;
    AudioSource* Click = nullptr;

private:
    void SetSkin(int skin);
    void click();
    void failed(const WebReply& reply);
    Text* skinLabel(int skin) const;
    template <std::size_t N>
    void post(const webapi::Exchange<N>& exchange, const std::array<std::string, N>& values,
              std::function<void(const WebReply&)> done);
};

}  // namespace tiltaro::backend
