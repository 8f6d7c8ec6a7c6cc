#pragma once
// How one text of the slider is rendered: font, abbreviation, alignment and colour.

#include "Qel/Base/Types.h"
#include "Qel/Graphics/Color.h"

class TextInfo {
public:
    TextInfo() = default;
    virtual ~TextInfo() = default;
    TextInfo(const TextInfo&) = default;
    TextInfo& operator=(const TextInfo&) = default;
    bool operator==(const TextInfo& other) const {
        return m_nFontStyle == other.m_nFontStyle && m_nFontSize == other.m_nFontSize &&
               m_bAbbreviation == other.m_bAbbreviation && m_nHorizontalAlignment == other.m_nHorizontalAlignment &&
               m_nVerticalAlignment == other.m_nVerticalAlignment && m_color == other.m_color;
    }
    bool operator!=(const TextInfo& other) const { return !(*this == other); }

    int m_nFontStyle = 1;           // 1 plain, 2 bold
    int m_nFontSize = 16;
    bool m_bAbbreviation = true;
    unsigned char m_nHorizontalAlignment = 1;   // 1 left, 2 centre, 3 right
    unsigned char m_nVerticalAlignment = 2;     // 1 top, 2 middle
    Qel::Graphics::Color m_color = Qel::Graphics::Color::COLOR_WHITE;
};
