#include "app/scenes/StartScene.h"

#include "backend/WebCommunication.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "presentation/AdsManager.h"

namespace tiltaro::app {

namespace {

constexpr int kBotMatchScene = 3;

GameObject& uiObject(AppContext& app, const char* name, GameObject* parent, Vec2 anchor,
                     Vec2 position, Vec2 size) {
    GameObject& o = app.createObject(name, "Untagged", parent);
    UiRect& r = o.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.position = position;
    r.size = size;
    return o;
}

Text& label(AppContext& app, const char* name, GameObject* parent, Vec2 position, Vec2 size,
            const std::string& text, float fontSize, const char* font, Color color) {
    GameObject& o = uiObject(app, name, parent, {0.5f, 0.0f}, position, size);
    Text& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.font = font;
    t.color = color;
    t.outline = true;
    return t;
}

// Gives a guest the display name the menu would give: "Guest_" and a number 5 to 104.
std::string guestName(AppContext& app) {
    IPreferences& prefs = app.prefs();
    if (!prefs.hasKey("guestname"))
        prefs.setString("guestname", "Guest_" + std::to_string(app.random().rangeInt(5, 105)));
    return prefs.getString("guestname");
}

// Starts the random-match mode; with no matchmaking yet, every random match is a bot match.
class StartButton : public Component {
public:
    void start() override {
        if (auto* b = gameObject().getComponent<Button>()) b->onClick = [this] { play(); };
    }
    void play() {
        app().prefs().setString("randomHostJoin", "random");
        app().loadScene(kBotMatchScene);
    }
};

}  // namespace

void buildStartScene(AppContext& app) {
    GameObject& camera = app.createObject("Main Camera", "MainCamera");
    camera.transform().localPosition = {0, 0, -10};
    camera.addComponent<Camera>().background = Color::rgb(0x2F4F3A);

    GameObject& web = app.createObject("WebCommunication");
    web.addComponent<backend::WebCommunication>();
    GameObject& ads = app.createObject("AdsManager");
    ads.addComponent<presentation::AdsManager>();

    GameObject& canvas = app.createObject("Canvas");
    UiRect& root = canvas.addComponent<UiRect>();
    root.anchorMin = {0, 0};
    root.anchorMax = {1, 1};
    root.size = {0, 0};

    GameObject& bg = uiObject(app, "Splash", &canvas, {0.5f, 0.5f}, {0, 0}, {900, 1600});
    bg.addComponent<Image>().sprite = "ui/splash";

    const Color cream = Color::rgb(0xFFF8E7);
    std::string name = app.prefs().hasKey("username") ? app.prefs().getString("username")
                                                       : guestName(app);
    GameObject& card = uiObject(app, "PlayerCard", &canvas, {0.5f, 0.0f}, {0, 690}, {560, 100});
    Image& cardImage = card.addComponent<Image>();
    cardImage.sprite = "ui/card";
    cardImage.sliceBorder = 24;
    Text& nameText = label(app, "PlayerName", &card, {0, 53}, {520, 70}, name, 44, "display",
                           Color::rgb(0x1B1B2F));
    nameText.outline = false;

    GameObject& button = uiObject(app, "RandomMatchButton", &canvas, {0.5f, 0.0f}, {0, 1260},
                                  {520, 140});
    Image& face = button.addComponent<Image>();
    face.sprite = "ui/button_primary";
    face.sliceBorder = 30;
    Button& b = button.addComponent<Button>();
    b.target = &face;
    AudioSource& click = button.addComponent<AudioSource>();
    click.clip = "sounds/click";
    b.clickSound = &click;
    button.addComponent<StartButton>();
    label(app, "RandomMatchText", &button, {0, 70}, {480, 110}, "Play", 72, "display", cream);
}

}  // namespace tiltaro::app
