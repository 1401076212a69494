#include "app/kit/TextFit.h"

#include <array>
#include <cstdint>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

namespace {

// Advance widths of the printable ASCII characters (32..126) in thousandths of the font size,
// measured from Comfortaa Bold ("display") and Open Sans Regular ("body").
constexpr std::array<uint16_t, 95> kDisplay{
    293, 288, 273, 717, 636, 859, 731, 156, 273, 273, 381, 547, 245, 391,  238, 469, 578, 393, 588,
    599, 653, 629, 581, 547, 581, 581, 195, 195, 547, 508, 547, 547, 1094, 703, 723, 777, 783, 700,
    625, 777, 871, 304, 626, 667, 642, 982, 830, 921, 623, 921, 632, 688,  661, 845, 737, 938, 716,
    670, 742, 321, 469, 321, 469, 469, 273, 675, 703, 601, 703, 621, 367,  675, 683, 302, 287, 569,
    300, 938, 682, 675, 703, 703, 486, 543, 401, 682, 548, 728, 557, 539,  540, 391, 391, 391, 469};
constexpr std::array<uint16_t, 95> kBody{
    260, 267, 401, 646, 572, 823, 730, 221, 296, 296, 552, 572, 245, 322, 266, 367, 572, 572, 572,
    572, 572, 572, 572, 572, 572, 572, 266, 266, 572, 572, 572, 429, 899, 633, 648, 631, 729, 556,
    516, 728, 738, 279, 267, 614, 519, 903, 754, 779, 602, 779, 618, 549, 553, 728, 595, 926, 577,
    560, 571, 329, 367, 329, 542, 448, 577, 556, 613, 476, 613, 561, 339, 548, 614, 253, 253, 525,
    253, 930, 614, 604, 613, 613, 408, 477, 353, 614, 501, 778, 524, 504, 468, 379, 551, 379, 572};
// Letters outside ASCII (accents, the dotless i, other scripts) count as a wide letter.
constexpr float kOtherGlyph = 0.75f;
// Kerning and rounding never make the drawn line wider than this much more than the sum.
constexpr float kSpare = 1.05f;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Byte length of the UTF-8 sequence that starts with `lead`.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray continuation byte: count it alone
}

}  // namespace

float textWidth(std::string_view text, std::string_view font, float size, bool outline) {
    const auto& table = font == "body" ? kBody : kDisplay;
    float em = 0.0f;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = std::min(sequenceLength(c), text.size() - i);
        em += c >= 32 && c < 127 ? table[c - 32] / 1000.0f : n == 1 ? 0.0f : kOtherGlyph;
        i += n;
    }
    // An outline of about 7.5 % of the size grows the line on both sides.
    return (em * kSpare + (outline ? 0.15f : 0.0f)) * size;
}

FittedText fitText(std::string_view text, std::string_view font, float size, float minSize,
                   float width, bool outline) {
    FittedText out{std::string(text), size};
    if (width <= 0.0f || text.empty()) return out;
    const float natural = textWidth(text, font, size, outline);
    if (natural <= width) return out;
    // Widths grow in proportion to the size: the size that just fits, not below the least.
    out.size = std::max(minSize, size * width / natural * 0.995f);
    if (textWidth(text, font, out.size, outline) <= width) return out;
    // Drop whole characters from the end until the rest and the ellipsis fit.
    std::string cut(text);
    while (!cut.empty()) {
        size_t last = cut.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(cut[last]) & 0xC0) == 0x80) --last;
        cut.erase(last);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        std::string candidate = cut + std::string(kEllipsis);
        if (textWidth(candidate, font, out.size, outline) <= width) {
            out.text = std::move(candidate);
            return out;
        }
    }
    out.text = std::string(kEllipsis);
    return out;
}

void FitText::awake() { text_ = gameObject().getComponent<Text>(); }

void FitText::lateUpdate() {
    if (text_ && text_->text != fitted_) refit();
}

void FitText::refit() {
    if (!text_) return;
    const UiRect* box = gameObject().getComponent<UiRect>();
    const float width = box ? box->rect().w / std::max(box->lossyScale(), 1e-3f) : 0.0f;
    FittedText f = fitText(text_->text, text_->font, maxSize, minSize, width, text_->outline);
    text_->text = std::move(f.text);
    text_->fontSize = f.size;
    fitted_ = text_->text;
}

}  // namespace tiltaro::app::kit
