#pragma once
// The text panels of the first-run forms: a text drawn into the panel's own
// area with word wrap, a line spacing, "..." where it does not fit, a
// colour, a plain font of a size and its alignments (ExtendPanel), and the
// white guide text of size 34 whose line spacing follows its length and the
// phone's language (CustomPanel). A form that lets the panel grow gives it
// the height of its whole text (FitHeight).

#include "Qel/Base/String.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/Panel.h"

class ExtendPanel : public Qel::Ui::Controls::Panel {
public:
    result init(const Qel::Graphics::Rectangle& bounds, const Qel::Base::String& text, int fontSize,
                Qel::Graphics::TextVerticalAlignment vertical, const Qel::Graphics::Color& colour, int lineSpacing);
    result init(const Qel::Graphics::Rectangle& bounds, const Qel::Base::String& text, int fontSize,
                Qel::Graphics::TextHorizontalAlignment horizontal, Qel::Graphics::TextVerticalAlignment vertical,
                const Qel::Graphics::Color& colour, int lineSpacing);
    const Qel::Base::String& GetText() const { return text_; }
    void SetText(const Qel::Base::String& text) { text_ = text; }
    Qel::Base::String GetDisplayText() const override { return text_; }
    int GetLineSpacing() const { return lineSpacing_; }
    // The height the whole text takes at the panel's width.
    int TextHeight() const;
    // Makes the panel as tall as its whole text.
    void FitHeight();
    result OnDraw() override;

    // The line spacing of the terms form's services text: 1 for a text of
    // 120 characters or more or when the phone's language is "kat", else 4.
    static int ServicesLineSpacing(const Qel::Base::String& text);
    // True when the phone's "Language" setting is one of the two codes.
    static bool LanguageIs(const char* first, const char* second = nullptr);

protected:
    void SetLineSpacing(int lineSpacing) { lineSpacing_ = lineSpacing; }

private:
    // The text laid out in the box; the caller deletes it with Dispose.
    Qel::Graphics::EnrichedText* LayoutN(const Qel::Graphics::Dimension& box) const;
    static void Dispose(Qel::Graphics::EnrichedText* layout);

    Qel::Base::String text_;
    int fontSize_ = 30;
    Qel::Graphics::TextHorizontalAlignment horizontal_ = Qel::Graphics::TEXT_ALIGNMENT_LEFT;
    Qel::Graphics::TextVerticalAlignment vertical_ = Qel::Graphics::TEXT_ALIGNMENT_TOP;
    Qel::Graphics::Color colour_ = Qel::Graphics::Color::COLOR_WHITE;
    int lineSpacing_ = 0;
};

class CustomPanel : public ExtendPanel {
public:
    // White text of size 34 with word wrap; line spacing 0 for a text of 133
    // characters or more or when the phone's language is "kat" or "rus",
    // else 6.
    result init(const Qel::Graphics::Rectangle& bounds, const Qel::Base::String& text);
    static int LineSpacingFor(const Qel::Base::String& text);
    // A new text keeps the rule.
    void SetGuide(const Qel::Base::String& text);
};
