/*
 * Builds and drives the overlay for the game's own ads: a banner strip and a full-screen
 * interstitial with a countdown and a close button. ensureHouseAdOverlay finds or builds the
 * object tree and gives it a handle to the local ads platform. After that lateUpdate copies the
 * platform's state onto the objects each frame, and a press on the close button goes back to the
 * platform through Close(). What is visible is therefore decided by the platform, not by the
 * overlay.
 */
#include "platform/ads/HouseAdOverlay.h"

#include <cmath>
#include <string>

#include "platform/ads/LocalAdsPlatform.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

namespace {

constexpr Color kInk = Color::rgb(0x1B1B2F);
constexpr Color kPaper = Color::rgb(0xFFF8E7);
constexpr Color kSlate = Color::rgb(0x5E5E9A);
constexpr Color kGold = Color::rgb(0xFDBB30);
constexpr Color kWoodEdge = Color::rgb(0x8A5A2B);
constexpr float kBannerHeight = 150.0f;

// Describes a rectangle by its differences from a centred 100 by 100 one. Callers use designated
// initialisers, which must name the fields in the order declared here.
struct Box {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position{};
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
};

// Both anchors are the same point, so size is the real size and does not follow the parent. Anchor
// y runs downward: 0 is the parent's top edge and 1 its bottom.
GameObject& place(AppContext& app, const std::string& name, GameObject* parent, const Box& b) {
    GameObject& o = app.createObject(name, "Untagged", parent);
    UiRect& r = UiRect::on(o);
    r.anchorMin = r.anchorMax = b.anchor;
    r.position = b.position;
    r.size = b.size;
    r.pivot = b.pivot;
    return o;
}

// Anchored to two opposite corners with no extra size, the object always covers its parent
// exactly.
GameObject& fill(AppContext& app, const std::string& name, GameObject* parent) {
    GameObject& o = app.createObject(name, "Untagged", parent);
    UiRect& r = UiRect::on(o);
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.size = {0, 0};
    return o;
}

// Pictures let presses through unless catches is set. The banner, the interstitial's backdrop and
// the close button set it; decoration must not, or it would take presses meant for what lies
// beneath.
Image& picture(GameObject& o, std::string sprite, Color color = Color::white(),
               bool catches = false) {
    auto& img = o.addComponent<Image>();
    img.sprite = std::move(sprite);
    img.color = color;
    img.raycastTarget = catches;
    return img;
}

Text& words(GameObject& o, std::string text, float size, bool display, Color color,
            TextAlign align = TextAlign::Center) {
    auto& t = o.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.font = display ? "display" : "body";
    t.color = color;
    t.align = align;
    return t;
}

// The small marker every ad carries.
void adMark(AppContext& app, const std::string& name, GameObject* parent, const Box& b) {
    GameObject& mark = place(app, name, parent, b);
    picture(mark, "ui/white", kGold);
    GameObject& text = fill(app, name + "Text", &mark);
    // The text scales with the marker: 32 high on the banner gives about 20, 44 on the
    // interstitial about 27.
    words(text, "Ad", b.size.y * 0.62f, false, kInk);
}

// The strip across the top: the game's icon, a line about the leagues and the top badge.
GameObject& buildBanner(AppContext& app, GameObject& root) {
    GameObject& banner =
        place(app, "HouseBanner", &root,
              {.anchor = {0.5f, 0.0f}, .size = {900, kBannerHeight}, .pivot = {0.5f, 0.0f}});
    picture(banner, "ui/white", kPaper, true);
    GameObject& edge = place(app, "HouseBannerEdge", &banner,
                             {.anchor = {0.5f, 1.0f}, .size = {900, 5}, .pivot = {0.5f, 1.0f}});
    picture(edge, "ui/white", kWoodEdge);
    GameObject& icon = place(
        app, "HouseBannerIcon", &banner,
        {.anchor = {0.0f, 0.5f}, .position = {22, -2}, .size = {116, 116}, .pivot = {0.0f, 0.5f}});
    picture(icon, "ui/icon");
    GameObject& title = place(
        app, "HouseBannerTitle", &banner,
        {.anchor = {0.0f, 0.0f}, .position = {160, 22}, .size = {580, 58}, .pivot = {0.0f, 0.0f}});
    words(title, "Tiltaro Leagues", 46, true, kInk, TextAlign::Left);
    GameObject& line = place(
        app, "HouseBannerLine", &banner,
        {.anchor = {0.0f, 0.0f}, .position = {160, 84}, .size = {600, 44}, .pivot = {0.0f, 0.0f}});
    words(line, "From Wooden to Splinter: climb all seven!", 30, false, kSlate, TextAlign::Left);
    GameObject& badge = place(
        app, "HouseBannerBadge", &banner,
        {.anchor = {1.0f, 0.5f}, .position = {-26, -2}, .size = {96, 110}, .pivot = {1.0f, 0.5f}});
    picture(badge, "leagues/6");
    // The marker ends 134 from the right edge. The badge reaches from 26 to 122, which leaves a
    // gap of 12 between them.
    adMark(app, "HouseBannerAdMark", &banner,
           {.anchor = {1, 0}, .position = {-134, 12}, .size = {52, 32}, .pivot = {1, 0}});
    banner.setActive(false);
    return banner;
}

// The full-screen ad: a dark backdrop that takes every press and a card about the leagues.
GameObject& buildInterstitial(AppContext& app, GameObject& root, HouseAdOverlay& overlay) {
    GameObject& screen = fill(app, "HouseInterstitial", &root);
    picture(screen, "ui/white", kInk.withAlpha(0.96f), true);

    GameObject& card =
        place(app, "HouseAdCard", &screen, {.position = {0, 50}, .size = {780, 1140}});
    picture(card, "ui/panel").sliceBorder = 40.0f;
    GameObject& art = place(
        app, "HouseAdPicture", &card,
        {.anchor = {0.5f, 0.0f}, .position = {0, 40}, .size = {700, 660}, .pivot = {0.5f, 0.0f}});
    Image& splash = picture(art, "ui/splash");
    // The title and the coin of the splash, without its goal.
    splash.uvMin = {0.0f, 0.19f};
    // The height of the cut-out follows from the 700 by 660 frame, taking the splash as 900 by
    // 1600, so the picture is not stretched: 660/700 * 900/1600 is about 0.53, and v runs from
    // 0.19 to about 0.72.
    splash.uvMax = {1.0f, 0.19f + 660.0f / 700.0f * 900.0f / 1600.0f};
    GameObject& headline = place(app, "HouseAdHeadline", &card,
                                 {.anchor = {0.5f, 0.0f}, .position = {0, 770}, .size = {720, 80}});
    words(headline, "Climb all seven leagues!", 48, true, kInk);
    // Tier 3 sits in the middle and the others step 96 to either side, from -288 to 288. With
    // badges 84 wide the row takes 660 of the card's 780.
    for (int tier = 0; tier < 7; ++tier) {
        GameObject& badge = place(app, "HouseAdBadge" + std::to_string(tier), &card,
                                  {.anchor = {0.5f, 0.0f},
                                   .position = {(static_cast<float>(tier) - 3.0f) * 96.0f, 880},
                                   .size = {84, 96}});
        picture(badge, "leagues/" + std::to_string(tier));
    }
    GameObject& line = place(app, "HouseAdLine", &card,
                             {.anchor = {0.5f, 0.0f}, .position = {0, 1030}, .size = {680, 110}});
    words(line, "Win streaks move you up a tier. Invite a friend with a four-digit room code.", 32,
          false, kSlate);

    adMark(app, "HouseAdMark", &screen,
           {.anchor = {0, 0}, .position = {28, 28}, .size = {72, 44}, .pivot = {0, 0}});

    // The countdown and the close button share this corner; lateUpdate shows one or the other,
    // depending on the time left.
    const Box corner{
        .anchor = {1.0f, 0.0f}, .position = {-24, 20}, .size = {104, 104}, .pivot = {1.0f, 0.0f}};
    GameObject& countdown = place(app, "HouseAdCountdown", &screen, corner);
    picture(countdown, "ui/circle", kSlate);
    GameObject& count = fill(app, "HouseAdCountdownText", &countdown);
    overlay.countdownText = &words(count, "", 50, true, kPaper);
    overlay.countdown = &countdown;

    GameObject& close = place(app, "HouseAdClose", &screen, corner);
    picture(close, "ui/circle", kPaper, true);
    // The ring and the cross lie on top of the button but do not ask for presses, so that a press
    // on the middle still reaches it.
    GameObject& ring = place(app, "HouseAdCloseRing", &close, {.size = {90, 90}});
    picture(ring, "ui/circle", kInk);
    GameObject& cross = fill(app, "HouseAdCloseText", &close);
    words(cross, "\xC3\x97", 76, true, kPaper);  // the multiplication sign
    auto& button = close.addComponent<Button>();
    // The button sits under the root that carries the overlay, so the captured reference points
    // into the same object tree.
    button.onClick = [&overlay] { overlay.Close(); };
    overlay.closeButton = &close;

    screen.setActive(false);
    return screen;
}

}  // namespace

// Runs as a one-way copy from platform to objects. If the platform has been destroyed the lock
// fails, ads stays null, and both ads are hidden. Each setActive on the banner and the
// interstitial is made only when the state differs.
void HouseAdOverlay::lateUpdate() {
    auto handle = platform.lock();
    LocalAdsPlatform* ads = handle ? *handle : nullptr;
    const bool showing = ads && ads->interstitialShowing();
    const bool bannerUp = ads && ads->bannerVisible();
    if (banner && banner->activeSelf() != bannerUp) banner->setActive(bannerUp);
    if (interstitial && interstitial->activeSelf() != showing) interstitial->setActive(showing);
    // Past this point ads is not null, since showing can be true only with a live platform. The
    // handle taken above must stay in scope while ads is used.
    if (!showing) return;
    const float left = ads->countdownLeft();
    if (countdown) countdown->setActive(left > 0.0f);
    if (closeButton) closeButton->setActive(left <= 0.0f);
    // Rounding up shows 4.2 seconds as 5 and 0.3 as 1, so the visible countdown never reads 0; at
    // 0 the close button takes its place.
    if (countdownText) countdownText->setText(std::to_string(static_cast<int>(std::ceil(left))));
}

// Hides nothing itself: lateUpdate takes the screen down once the platform no longer reports an
// interstitial. Without a platform a press does nothing.
void HouseAdOverlay::Close() {
    if (auto handle = platform.lock()) (*handle)->closeShown();
}

// Can be called again, for instance with a new platform: an overlay that already exists is kept
// and only pointed at the platform given, so the object tree is not built twice.
HouseAdOverlay& ensureHouseAdOverlay(AppContext& app, LocalAdsPlatform& platform) {
    if (GameObject* existing = app.find(HouseAdOverlay::kObjectName))
        if (auto* overlay = existing->getComponent<HouseAdOverlay>()) {
            overlay->platform = platform.handle();
            return *overlay;
        }
    GameObject& root = fill(app, HouseAdOverlay::kObjectName, nullptr);
    UiRect::on(root).order = HouseAdOverlay::kDrawOrder;
    // The root outlives scene changes, which is why the search above can find an overlay built in
    // an earlier scene.
    app.dontDestroyOnLoad(root);
    auto& overlay = root.addComponent<HouseAdOverlay>();
    overlay.platform = platform.handle();
    overlay.banner = &buildBanner(app, root);
    overlay.interstitial = &buildInterstitial(app, root, overlay);
    return overlay;
}

}  // namespace tiltaro
