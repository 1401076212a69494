// A picker: shows the chosen option in captionText; a tap opens a scrollable list of every option
// over the whole screen (drag to scroll, tap to pick), which closes on a pick or on a tap outside.
// A searchable picker puts a field over its list: what is typed keeps the options that hold it
// anywhere, letter case aside.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiRect.h"
#include "platform/ui/UiTap.h"

namespace tiltaro {

class AudioSource;
class InputField;
class ScrollList;
class Text;

class Dropdown : public Component {
public:
    std::function<void(int)> onValueChanged;
    Text* captionText = nullptr;
    AudioSource* clickSound = nullptr;
    bool interactable = true;

    // Look of the opened list.
    float rowHeight = 96.0f;  // a touch target
    int visibleRows = 7;
    float fontSize = 40.0f;
    std::string panelSprite;
    float panelSliceBorder = 0.0f;
    Color panelColor = Color::rgb(0xFFF8E7);
    Color rowColor = Color::rgb(0xFFF8E7);
    Color selectedRowColor = Color::rgb(0x2EC4B6);
    Color textColor = Color::rgb(0x1B1B2F);
    bool searchable = false;
    std::string searchPlaceholder = "Search";
    // The picture beside an option (a flag); empty: none.
    std::function<std::string(const std::string& option)> optionIcon;

    const std::vector<std::string>& options() const { return options_; }
    void addOptions(const std::vector<std::string>& options);
    void clearOptions();

    int value() const { return value_; }
    // Selects an entry (limited to the list) and reports a change through onValueChanged.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    // Text of the selected entry; empty when there are none.
    std::string selectedText() const;

    void show();
    void hide();
    bool isOpen() const;
    // The opened list, for tests and scripted taps; null while closed.
    ScrollList* list() const;
    // The search field of an opened searchable list; null otherwise.
    InputField* searchField() const;
    // Indices of the options the opened list shows, in order.
    const std::vector<int>& shownOptions() const { return shown_; }
    // The options that hold `search` anywhere, letter case aside, in order.
    std::vector<int> matching(const std::string& search) const;

    void start() override;
    void update() override;
    void onDisable() override;

private:
    void refreshCaption();
    void pick(int index);
    GameObject& buildRow(GameObject& parent, int index);
    void buildSearch(const Rect& panel);
    void fillList(const std::string& search);

    std::vector<std::string> options_;
    int value_ = 0;
    UiTap tap_;
    GameObject* blocker_ = nullptr;
    GameObject* panel_ = nullptr;
    std::weak_ptr<void> blockerLife_, panelLife_;
    ScrollList* list_ = nullptr;
    InputField* search_ = nullptr;
    std::vector<int> shown_;
};

}  // namespace tiltaro
