/*
 * Turns the definition structs into objects with a UiRect and the components that draw them. The
 * builders stack: box or stretch places the object, addText or addPicture gives it content, and
 * label, plate, button and dimmer combine these. Callers get a reference to the finished component
 * or object and can go on setting its fields.
 */
#include "app/kit/UiKit.h"

#include "app/kit/TextFit.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

namespace {
// Room between a button's edge and its caption.
constexpr float kCaptionPadding = 28.0f;
}  // namespace

GameObject& box(AppContext& app, const BoxDef& def) {
    GameObject& o = app.createObject(def.name, "Untagged", def.parent);
    UiRect& r = UiRect::on(o);
    r.anchorMin = def.anchor;
    // Equal anchors pin the box to one point of its parent, so size is its full extent and not a
    // difference from the parent's.
    r.anchorMax = def.anchor;
    r.pivot = def.pivot;
    r.position = def.position;
    r.size = def.size;
    return o;
}

GameObject& stretch(AppContext& app, std::string name, GameObject* parent, float inset) {
    GameObject& o = app.createObject(std::move(name), "Untagged", parent);
    UiRect& r = UiRect::on(o);
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // With the anchors at opposite corners the size is relative to the parent: an inset of 10
    // gives -20, which is 10 off each side.
    r.size = {-2.0f * inset, -2.0f * inset};
    return o;
}

Text& addText(GameObject& object, std::string text, const TextStyle& style) {
    auto& t = object.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = style.size;
    t.font = style.display ? "display" : "body";
    t.color = style.color;
    t.align = style.align;
    t.outline = style.outline;
    return t;
}

Text& label(AppContext& app, const LabelDef& def) {
    GameObject& o = box(app, def.box);
    Text& t = addText(o, def.text, def.style);
    if (def.fit) {
        auto& fit = o.addComponent<FitText>();
        fit.maxSize = def.style.size;
        // A minSize of zero or less means 60 % of the style's size, so a 40 pixel label shrinks to
        // 24 before it is cut.
        fit.minSize = def.minSize > 0.0f ? def.minSize : def.style.size * 0.6f;
    }
    return t;
}

Image& addPicture(GameObject& object, std::string sprite, Color color, float slice) {
    auto& img = object.addComponent<Image>();
    img.sprite = std::move(sprite);
    img.color = color;
    img.sliceBorder = slice;
    return img;
}

Image& plate(AppContext& app, const PlateDef& def) {
    GameObject& o = box(app, def.box);
    Image& img = addPicture(o, def.sprite, def.color, def.slice);
    img.raycastTarget = def.catchesTaps;
    return img;
}

Button& button(AppContext& app, const ButtonDef& def) {
    GameObject& o = box(app, def.box);
    addPicture(o, def.sprite, Color::white(), def.slice);
    auto& b = o.addComponent<Button>();
    b.clickSound = def.click;
    b.onClick = def.onClick;
    if (!def.caption.empty()) {
        TextStyle style = def.captionStyle;
        // The style is a copy, so the definition keeps its zero; a button 100 high gets a caption
        // of size 40.
        if (style.size <= 0.0f) style.size = def.box.size.y * 0.4f;
        // Padding comes off both sides: a button 300 wide leaves 244 for the caption, which
        // shrinks or is cut to stay within it.
        const Vec2 inner{def.box.size.x - 2.0f * kCaptionPadding, def.box.size.y};
        label(app, {.box = {.name = def.box.name + "Caption",
                            .parent = &o,
                            .position = {0, -4},
                            .size = inner},
                    .text = def.caption,
                    .style = style,
                    .fit = true});
    }
    return b;
}

GameObject& dimmer(AppContext& app, std::string name, GameObject* parent, float alpha) {
    GameObject& o = stretch(app, std::move(name), parent);
    addPicture(o, "ui/white", kInk.withAlpha(alpha));
    return o;
}

}  // namespace tiltaro::app::kit
