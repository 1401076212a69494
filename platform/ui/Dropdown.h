// A picker: shows the chosen option in captionText; a tap opens a scrollable list of every option
// over the whole screen (drag to scroll, tap to pick), which closes on a pick or on a tap outside.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiRect.h"
#include "platform/ui/UiTap.h"

namespace tiltaro {

class AudioSource;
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

    void start() override;
    void update() override;
    void onDisable() override;

private:
    void refreshCaption();
    void pick(int index);
    GameObject& buildRow(GameObject& parent, int index);

    std::vector<std::string> options_;
    int value_ = 0;
    UiTap tap_;
    GameObject* blocker_ = nullptr;
    GameObject* panel_ = nullptr;
    std::weak_ptr<void> blockerLife_, panelLife_;
    ScrollList* list_ = nullptr;
};

}  // namespace tiltaro
