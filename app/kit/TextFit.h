// Keeps a one-line label inside its box: when its text changes, the text is drawn smaller down
// to a least size, and what still does not fit is cut with an ellipsis. Widths are estimated
// from the advance widths of the game's two fonts, with a little room to spare.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace tiltaro {
class Text;
}

namespace tiltaro::app::kit {

// Estimated width in reference pixels of `text` (UTF-8) in a font ("display" or "body") at size.
float textWidth(std::string_view text, std::string_view font, float size, bool outline = false);

struct FittedText {
    std::string text;
    float size = 0.0f;
};
// The largest size from `size` down to `minSize` at which `text` fits `width`, and the text cut
// with "…" when even the least size is too wide.
FittedText fitText(std::string_view text, std::string_view font, float size, float minSize,
                   float width, bool outline = false);

class FitText : public Component {
public:
    float maxSize = 40.0f;
    float minSize = 24.0f;

    void awake() override;
    void lateUpdate() override;
    // Fits the current text now (the frame loop does it once the text has changed).
    void refit();

private:
    Text* text_ = nullptr;
    std::string fitted_;  // what the label showed after the last fit
};

}  // namespace tiltaro::app::kit
