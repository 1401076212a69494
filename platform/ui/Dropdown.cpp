/*
 * Keeps a list of options and a selected index, and builds the opened list afresh on each show.
 * Opening creates two separate objects: a transparent full-screen blocker that catches outside
 * presses, and a panel whose ScrollList holds one button per option. Both are watched through life
 * tokens, because something else, such as a scene load, may destroy them first. A row's click goes
 * through pick, which closes the list before the new value is reported.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

namespace {
// The opened list sits over every screen, whatever their order.
constexpr int kPopupOrder = 30000;

// Returns the pointer only while its token lives, so a destroyed object reads as null and is never
// dereferenced.
GameObject* alive(GameObject* o, const std::weak_ptr<void>& life) {
    return o && !life.expired() ? o : nullptr;
}
}  // namespace

void Dropdown::addOptions(const std::vector<std::string>& options) {
    // The open rows carry indices and texts from the old options, so the list closes before they
    // change.
    hide();
    options_.insert(options_.end(), options.begin(), options.end());
    refreshCaption();
}

void Dropdown::clearOptions() {
    hide();
    options_.clear();
    // Resets the selection without calling onValueChanged.
    value_ = 0;
    refreshCaption();
}

void Dropdown::setValueWithoutNotify(int index) {
    // The empty case is handled apart because std::clamp needs its upper bound not to be below the
    // lower one.
    value_ = options_.empty() ? 0 : std::clamp(index, 0, int(options_.size()) - 1);
    refreshCaption();
}

void Dropdown::setValue(int index) {
    const int before = value_;
    setValueWithoutNotify(index);
    // Compared after limiting: with three options and 2 selected, setValue(9) becomes 2 again and
    // reports nothing.
    if (value_ == before) return;
    // Calls a copy, so the handler may replace onValueChanged while it runs.
    if (auto handler = onValueChanged) handler(value_);
}

std::string Dropdown::selectedText() const {
    return value_ >= 0 && value_ < int(options_.size()) ? options_[value_] : std::string();
}

void Dropdown::refreshCaption() {
    if (captionText) captionText->text = selectedText();
}

void Dropdown::start() { refreshCaption(); }

bool Dropdown::isOpen() const { return alive(panel_, panelLife_) != nullptr; }

ScrollList* Dropdown::list() const { return isOpen() ? list_ : nullptr; }

void Dropdown::show() {
    if (isOpen() || options_.empty()) return;
    hide();  // a blocker left without its list
    AppContext& a = app();
    const UiRect* own = gameObject().getComponent<UiRect>();
    // Without a rectangle of its own, the list opens at the top of the screen at full reference
    // width.
    const Rect r = own ? own->rect() : Rect{0.0f, 0.0f, kReferenceWidth, 0.0f};

    blocker_ = &a.createObject(gameObject().name() + " Blocker");
    blockerLife_ = blocker_->lifeToken();
    UiRect& br = UiRect::on(*blocker_);
    br.anchorMin = {0.0f, 0.0f};
    br.anchorMax = {1.0f, 1.0f};
    br.size = {0.0f, 0.0f};
    br.order = kPopupOrder;
    // Clear but still present: an Image with zero alpha is not drawn yet catches taps.
    blocker_->addComponent<Image>().color = Color::clear();

    // The inner max keeps the bounds valid for a visibleRows of 0 or less. Ten options with the
    // default 7 rows of 96 give a height of 672, unless the screen is shorter.
    const int shown = std::clamp(int(options_.size()), 1, std::max(1, visibleRows));
    const float h = std::min(shown * rowHeight, kReferenceHeight);
    float y = r.y + r.h;  // below the picker, or above it when the screen ends first
    // If neither side has room, the list is set against the bottom edge: a picker at y 500 with a
    // 672 high list would start at -172 above. The height limit keeps that last position from
    // going negative.
    if (y + h > kReferenceHeight) y = r.y - h >= 0.0f ? r.y - h : kReferenceHeight - h;
    panel_ = &a.createObject(gameObject().name() + " List");
    panelLife_ = panel_->lifeToken();
    UiRect& pr = UiRect::on(*panel_);
    pr.anchorMin = pr.anchorMax = {0.0f, 0.0f};
    pr.pivot = {0.0f, 0.0f};
    pr.position = {r.x, y};
    pr.size = {r.w, h};
    pr.order = kPopupOrder;
    Image& bg = panel_->addComponent<Image>();
    bg.sprite = panelSprite;
    bg.sliceBorder = panelSliceBorder;
    bg.color = panelColor;

    list_ = &panel_->addComponent<ScrollList>();
    for (int i = 0; i < int(options_.size()); ++i) {
        // The template receives only the parent, so a new one is set for each option to carry its
        // index.
        list_->rowTemplate = [this, i](GameObject& parent) -> GameObject& {
            return buildRow(parent, i);
        };
        list_->addRow();
    }
    // Dropped after the build, as it holds only the last index.
    list_->rowTemplate = nullptr;
    list_->scrollToRow(value_);
}

GameObject& Dropdown::buildRow(GameObject& parent, int index) {
    AppContext& a = app();
    GameObject& row = a.createObject("Item " + std::to_string(index), "Untagged", &parent);
    UiRect& rr = UiRect::on(row);
    rr.anchorMin = {0.0f, 0.0f};
    rr.anchorMax = {1.0f, 0.0f};
    rr.size = {0.0f, rowHeight};
    row.addComponent<Image>().color = index == value_ ? selectedRowColor : rowColor;
    Button& b = row.addComponent<Button>();
    b.clickSound = clickSound;
    b.onClick = [this, index] { pick(index); };

    GameObject& label = a.createObject("Label", "Untagged", &row);
    UiRect& lr = UiRect::on(label);
    lr.anchorMin = {0.0f, 0.0f};
    lr.anchorMax = {1.0f, 1.0f};
    // Stretched anchors make the size relative to the row: the label is 48 narrower than the row.
    lr.size = {-48.0f, 0.0f};
    Text& t = label.addComponent<Text>();
    t.text = options_[index];
    t.fontSize = fontSize;
    t.color = textColor;
    t.align = TextAlign::Left;
    return row;
}

void Dropdown::pick(int index) {
    hide();
    setValue(index);  // last: the handler may destroy this picker
}

void Dropdown::hide() {
    if (GameObject* p = alive(panel_, panelLife_)) app().destroy(*p);
    if (GameObject* b = alive(blocker_, blockerLife_)) app().destroy(*b);
    // Cleared at once, so isOpen is false from here on even if the objects last until the end of
    // the frame.
    panel_ = blocker_ = nullptr;
    list_ = nullptr;
}

void Dropdown::update() {
    AppContext& a = app();
    if (isOpen()) {
        UiInput& ui = a.service<UiInput>();
        if (a.input().pointerPressedThisFrame() && ui.pressHit(a) == alive(blocker_, blockerLife_))
            hide();
        // Returns before tap_ is stepped, so a press made while the list is open cannot also
        // reopen it.
        return;
    }
    if (blocker_) hide();  // the list went with a scene load
    const UiRect* own = gameObject().getComponent<UiRect>();
    if (!own) return;
    if (tap_.step(*this, interactable, [own] { return own->rect(); }) == UiTap::Event::Tap) {
        if (clickSound) clickSound->play();
        show();
    }
}

void Dropdown::onDisable() {
    tap_.reset();
    // The list is not a child of this object, so it has to be closed explicitly.
    hide();
}

}  // namespace tiltaro
