#pragma once
// What the search screen shows when nothing matches: the keyword and three
// suggestions, one text under the other, wrapped at characters. Its height
// follows its texts, so that the scroll panel holding it can scroll.

#include "Qel/Ui/Controls/Panel.h"

class NoSearchStringPanel : public Qel::Ui::Controls::Panel {
public:
    result OnInitializing() override { return E_SUCCESS; }
    result OnTerminating() override { return E_SUCCESS; }
    result OnDraw() override;
    void SetSearchText(const Qel::Base::String& text) { m_strSearchText = text; }
    const Qel::Base::String& GetSearchText() const { return m_strSearchText; }
    // The bottom of the last text: 52 + 40 per line of the six texts.
    int GetHeight() const;
    Qel::Base::String GetDisplayText() const override { return m_strSearchText; }

private:
    struct Line {
        Qel::Base::String text;
        Qel::Graphics::Color colour;
        int gapBefore;   // extra space above the text
    };
    void Lines(Line (&lines)[6]) const;
    int LineCount(const Qel::Base::String& text) const;

    Qel::Base::String m_strSearchText;
};
