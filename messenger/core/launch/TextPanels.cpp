#include "TextPanels.h"

#include <memory>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/System/SettingInfo.h"

using Qel::Base::String;
using namespace Qel::Graphics;

result ExtendPanel::init(const Rectangle& bounds, const String& text, int fontSize, TextVerticalAlignment vertical,
                         const Color& colour, int lineSpacing) {
    return init(bounds, text, fontSize, TEXT_ALIGNMENT_LEFT, vertical, colour, lineSpacing);
}

result ExtendPanel::init(const Rectangle& bounds, const String& text, int fontSize, TextHorizontalAlignment horizontal,
                         TextVerticalAlignment vertical, const Color& colour, int lineSpacing) {
    result r = Construct(bounds);
    if (r != E_SUCCESS) return r;
    text_ = text;
    fontSize_ = fontSize;
    horizontal_ = horizontal;
    vertical_ = vertical;
    colour_ = colour;
    lineSpacing_ = lineSpacing;
    return E_SUCCESS;
}

EnrichedText* ExtendPanel::LayoutN(const Dimension& box) const {
    auto layout = std::make_unique<EnrichedText>();
    if (box.width <= 0 || box.height <= 0 || layout->Construct(box) != E_SUCCESS) return nullptr;
    layout->SetHorizontalAlignment(horizontal_);
    layout->SetVerticalAlignment(vertical_);
    layout->SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
    layout->SetTextAbbreviationEnabled(true);
    layout->SetLineSpace(lineSpacing_);
    auto element = std::make_unique<TextElement>();
    Font font;
    if (element->Construct(text_.IsEmpty() ? String(" ") : text_) != E_SUCCESS ||
        font.Construct(FONT_STYLE_PLAIN, fontSize_) != E_SUCCESS)
        return nullptr;
    element->SetFont(font);
    element->SetTextColor(colour_);
    if (layout->Add(*element) != E_SUCCESS) return nullptr;
    element.release();   // the layout's now
    return layout.release();
}

void ExtendPanel::Dispose(EnrichedText* layout) {
    if (layout == nullptr) return;
    layout->RemoveAll(true);
    delete layout;
}

int ExtendPanel::TextHeight() const {
    EnrichedText* layout = LayoutN(Dimension(GetBounds().width, 10000));
    int height = layout ? layout->GetTotalLineHeight() : 0;
    Dispose(layout);
    return height;
}

void ExtendPanel::FitHeight() {
    Rectangle bounds = GetBounds();
    bounds.height = TextHeight() + 2;
    SetBounds(bounds);
}

result ExtendPanel::OnDraw() {
    if (text_.IsEmpty()) return E_SUCCESS;
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (!canvas) return E_SUCCESS;
    EnrichedText* layout = LayoutN(GetBounds().GetSize());
    if (layout) canvas->DrawText(Point(0, 0), *layout);
    Dispose(layout);
    return E_SUCCESS;
}

bool ExtendPanel::LanguageIs(const char* first, const char* second) {
    String language;
    if (Qel::System::SettingInfo::GetValue(String("Language"), language) != E_SUCCESS) return false;
    return language == String(first) || (second != nullptr && language == String(second));
}

int ExtendPanel::ServicesLineSpacing(const String& text) {
    return text.GetLength() >= 120 || LanguageIs("kat") ? 1 : 4;
}

result CustomPanel::init(const Rectangle& bounds, const String& text) {
    return ExtendPanel::init(bounds, text, 34, TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_TOP, Color::COLOR_WHITE,
                             LineSpacingFor(text));
}

void CustomPanel::SetGuide(const String& text) {
    SetText(text);
    SetLineSpacing(LineSpacingFor(text));
}

int CustomPanel::LineSpacingFor(const String& text) {
    return text.GetLength() >= 133 || LanguageIs("kat", "rus") ? 0 : 6;
}
