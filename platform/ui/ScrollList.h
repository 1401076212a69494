// A vertical list inside its object's rectangle: rows built by rowTemplate under a content object,
// stacked top to bottom, dragged to scroll within bounds. Rows outside the rectangle are not drawn
// and cannot be tapped.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UiRect.h"

namespace tiltaro {

class ScrollList : public Component {
public:
    // Builds one row under the given parent (the content object) and returns it. The row keeps
    // its horizontal placement; addRow sets its vertical place from its UiRect height.
    std::function<GameObject&(GameObject& parent)> rowTemplate;
    float spacing = 0.0f;  // between rows, reference pixels at scale 1

    // The object rows live under; created on first use.
    GameObject& content();
    GameObject& addRow();
    // Destroys every object under the content (at the end of the frame) and scrolls to the top.
    void clearRows();
    int rowCount() const;
    // Row i in order of addition; null when out of range or already destroyed.
    GameObject* row(int i) const;

    // How far the content is scrolled up, in the list's own units (reference pixels at scale 1).
    float scroll() const { return scroll_; }
    void setScroll(float s);
    float maxScroll() const;
    float contentHeight() const { return contentHeight_; }
    // Scrolls the least needed to show row i whole.
    void scrollToRow(int i);

    Rect viewport() const;

    void update() override;

private:
    struct Row {
        GameObject* object;
        std::weak_ptr<void> life;
        float top;
        float height;
    };
    void placeContent();

    GameObject* content_ = nullptr;
    std::weak_ptr<void> contentLife_;
    std::vector<Row> rows_;
    float contentHeight_ = 0.0f;
    float scroll_ = 0.0f;
    float scrollAtPress_ = 0.0f;
    bool tracking_ = false;
};

}  // namespace tiltaro
