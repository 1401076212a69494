/*
 * Shows one chosen option and, while open, a popup made of a clear full-screen blocker and a panel
 * of rows. show() builds both and fillList() adds a button row for each matching option; tapping a
 * row runs pick(), which closes the popup before it changes the value. update() opens the popup on
 * a tap and closes it on a press that hits the blocker. Other code can destroy the popup's
 * objects, so the blocker and panel pointers are checked against life tokens before use.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"

namespace tiltaro {

namespace {
// The opened list sits over every screen, whatever their order.
constexpr int kPopupOrder = 30000;
// Under the ad strip at the top of the screen.
constexpr float kSearchTop = 170.0f;

// A scene load can end the object while the raw pointer still looks valid; an expired token turns
// it into null here.
GameObject* alive(GameObject* o, const std::weak_ptr<void>& life) {
    return o && !life.expired() ? o : nullptr;
}

// Folds only A to Z, so "É" and "é" stay different. The bytes of multi-byte UTF-8 characters lie
// outside that range and pass unchanged.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A box at a fixed place inside its parent.
UiRect& placeIn(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    UiRect& r = UiRect::on(o);
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = {0.0f, 0.0f};
    r.position = position;
    r.size = size;
    return r;
}
}  // namespace

// Outer spaces are dropped but inner ones count: " New York " looks for "new york". A blank search
// keeps every option.
std::vector<int> Dropdown::matching(const std::string& search) const {
    std::string wanted = lowerAscii(search);
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
    while (!wanted.empty() && wanted.front() == ' ') wanted.erase(wanted.begin());
    std::vector<int> out;
    for (int i = 0; i < int(options_.size()); ++i)
        if (wanted.empty() || lowerAscii(options_[i]).find(wanted) != std::string::npos)
            out.push_back(i);
    return out;
}

// The field lives under panel_, so the panel's life token guards this pointer too.
InputField* Dropdown::searchField() const { return isOpen() ? search_ : nullptr; }

// Closes first, because open rows were built from the old list. The index in value_ stays; in an
// empty list it is 0, so the first option added becomes the selected one.
void Dropdown::addOptions(const std::vector<std::string>& options) {
    hide();
    options_.insert(options_.end(), options.begin(), options.end());
    refreshCaption();
}

// The selection goes back to 0 without a call to onValueChanged.
void Dropdown::clearOptions() {
    hide();
    options_.clear();
    value_ = 0;
    refreshCaption();
}

// With five options, 9 becomes 4 and -1 becomes 0. The empty list is handled apart because
// std::clamp must not get an upper bound of -1 below its lower bound.
void Dropdown::setValueWithoutNotify(int index) {
    value_ = options_.empty() ? 0 : std::clamp(index, 0, int(options_.size()) - 1);
    refreshCaption();
}

// Compares after limiting: with five options and 4 selected, setValue(9) reports nothing. The
// handler runs from a copy, as it may destroy this picker.
void Dropdown::setValue(int index) {
    const int before = value_;
    setValueWithoutNotify(index);
    if (value_ == before) return;
    if (auto handler = onValueChanged) handler(value_);
}

std::string Dropdown::selectedText() const {
    return value_ >= 0 && value_ < int(options_.size()) ? options_[value_] : std::string();
}

void Dropdown::refreshCaption() {
    if (captionText) captionText->text = selectedText();
}

// Options added before captionText was assigned left the caption unwritten.
void Dropdown::start() { refreshCaption(); }

bool Dropdown::isOpen() const { return alive(panel_, panelLife_) != nullptr; }

ScrollList* Dropdown::list() const { return isOpen() ? list_ : nullptr; }

void Dropdown::show() {
    if (isOpen() || options_.empty()) return;
    hide();  // a blocker left without its list
    AppContext& a = app();
    const UiRect* own = gameObject().getComponent<UiRect>();
    // Without a UiRect the list spans the reference width and opens from the top edge.
    const Rect r = own ? own->rect() : Rect{0.0f, 0.0f, kReferenceWidth, 0.0f};

    // Blocker and panel are created without a parent, so the picker's scale and any scroll list
    // around it do not affect them; hide() must therefore destroy them itself.
    blocker_ = &a.createObject(gameObject().name() + " Blocker");
    blockerLife_ = blocker_->lifeToken();
    UiRect& br = UiRect::on(*blocker_);
    br.anchorMin = {0.0f, 0.0f};
    br.anchorMax = {1.0f, 1.0f};
    br.size = {0.0f, 0.0f};
    br.order = kPopupOrder;
    // Invisible, but still an Image that a press can hit, so a press outside the panel lands here
    // and not on the widgets beneath.
    blocker_->addComponent<Image>().color = Color::clear();

    // Ten options at the default sizes give 7 * 96 = 672, and the other three are reached by
    // scrolling. A search field adds 96 + 16 = 112.
    const int shown = std::clamp(int(options_.size()), 1, std::max(1, visibleRows));
    const float searchHeight = searchable ? rowHeight + 16.0f : 0.0f;
    const float h = std::min(shown * rowHeight + searchHeight, kReferenceHeight);
    float y = r.y + r.h;  // below the picker, or above it when the screen ends first
    // Above the picker only if the whole list fits there; otherwise it ends at the bottom of the
    // screen and may cover the picker. The cap on h keeps that last position from going negative.
    if (y + h > kReferenceHeight) y = r.y - h >= 0.0f ? r.y - h : kReferenceHeight - h;
    // A list searched by typing opens near the top, where a phone's keyboard leaves it in view.
    if (searchable) y = std::min(kSearchTop, kReferenceHeight - h);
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

    search_ = nullptr;
    if (searchable) {
        buildSearch({r.x, y, r.w, h});
        // The list gets its own object below the field, so rows scrolled past its top edge are
        // hidden there. At the default row height it starts 112 down and is 112 shorter than the
        // panel.
        GameObject& rows = a.createObject("Rows", "Untagged", panel_);
        placeIn(rows, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, searchHeight}, {0.0f, -searchHeight});
        list_ = &rows.addComponent<ScrollList>();
    } else {
        list_ = &panel_->addComponent<ScrollList>();
    }
    fillList("");
}

void Dropdown::buildSearch(const Rect& panel) {
    AppContext& a = app();
    GameObject& box = a.createObject("Search", "Untagged", panel_);
    placeIn(box, {0.0f, 0.0f}, {1.0f, 0.0f}, {8.0f, 8.0f}, {-16.0f, rowHeight});
    Image& back = box.addComponent<Image>();
    back.color = Color::white();
    GameObject& shown = a.createObject("SearchText", "Untagged", &box);
    placeIn(shown, {0.0f, 0.0f}, {1.0f, 1.0f}, {24.0f, 0.0f}, {-48.0f, 0.0f});
    Text& t = shown.addComponent<Text>();
    t.fontSize = fontSize;
    t.align = TextAlign::Left;
    search_ = &box.addComponent<InputField>();
    search_->textComponent = &t;
    search_->placeholder = searchPlaceholder;
    search_->textColor = textColor;
    search_->placeholderColor = textColor.withAlpha(0.5f);
    // The field is not under the list, so it outlives the rebuild of the rows and keeps its focus
    // while the user types.
    search_->onValueChanged = [this](const std::string& text) { fillList(text); };
    (void)panel;
}

// The rows of the options that hold the search; the chosen one in view.
void Dropdown::fillList(const std::string& search) {
    if (!list_) return;
    list_->clearRows();
    shown_ = matching(search);
    for (int index : shown_) {
        // Set anew for each row so that it carries that row's option index, and cleared after the
        // loop.
        list_->rowTemplate = [this, index](GameObject& parent) -> GameObject& {
            return buildRow(parent, index);
        };
        list_->addRow();
    }
    list_->rowTemplate = nullptr;
    // A position among the filtered rows: with value_ 5 and shown_ {2, 5, 9} it is row 1. If the
    // search leaves the chosen option out, the list stays at the top.
    auto at = std::find(shown_.begin(), shown_.end(), value_);
    if (at != shown_.end()) list_->scrollToRow(int(at - shown_.begin()));
}

// index counts in options_, not in the filtered rows, so pick() gets the right value under any
// search.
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

    const std::string icon = optionIcon ? optionIcon(options_[index]) : std::string();
    const float iconSpace = icon.empty() ? 0.0f : rowHeight;
    if (!icon.empty()) {
        GameObject& picture = a.createObject("Icon", "Untagged", &row);
        // Centred on the row's middle: at a height of 96 it starts 33.6 above it and is 67.2 tall.
        placeIn(picture, {0.0f, 0.5f}, {0.0f, 0.5f}, {16.0f, -rowHeight * 0.35f},
                {rowHeight * 0.7f, rowHeight * 0.7f});
        Image& image = picture.addComponent<Image>();
        image.sprite = icon;
        image.raycastTarget = false;
    }
    GameObject& label = a.createObject("Label", "Untagged", &row);
    UiRect& lr = UiRect::on(label);
    lr.anchorMin = {0.0f, 0.0f};
    lr.anchorMax = {1.0f, 1.0f};
    // With an icon at the default height the label is 48 + 96 = 144 narrower and shifted by 48,
    // half the icon's space.
    lr.position = {iconSpace / 2, 0.0f};
    lr.size = {-48.0f - iconSpace, 0.0f};
    Text& t = label.addComponent<Text>();
    t.text = options_[index];
    t.fontSize = fontSize;
    t.color = textColor;
    t.align = TextAlign::Left;
    return row;
}

// Runs inside the row's Button::click(), which calls a copy of onClick, so hide() may destroy that
// row meanwhile.
void Dropdown::pick(int index) {
    hide();
    setValue(index);  // last: the handler may destroy this picker
}

// Can be called with nothing open or with only one of the two objects left. list_ and search_
// point into the panel, so they are cleared with it.
void Dropdown::hide() {
    if (GameObject* p = alive(panel_, panelLife_)) app().destroy(*p);
    if (GameObject* b = alive(blocker_, blockerLife_)) app().destroy(*b);
    panel_ = blocker_ = nullptr;
    list_ = nullptr;
    search_ = nullptr;
    shown_.clear();
}

void Dropdown::update() {
    AppContext& a = app();
    if (isOpen()) {
        UiInput& ui = a.service<UiInput>();
        if (a.input().pointerPressedThisFrame() && ui.pressHit(a) == alive(blocker_, blockerLife_))
            hide();
        // Returns even after hide(), so the press that closes the list is not also stepped as a
        // tap on the picker in that frame.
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
    hide();
}

}  // namespace tiltaro
