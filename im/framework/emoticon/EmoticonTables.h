#pragma once
// The constant emoticon tables: one section per build, each row a code and
// the file of its panel picture. The running build's section is what
// ParseText scans; the Yahoo and Google Talk builds have none so far.

#include <vector>

#include "Qel/Base/String.h"

struct EmoticonRow {
    const char* code;
    const char* panelImage;    // "MSN/30/emoNN.png"
    const char* pickerImage;   // "MSN/80/emoNN.png"
};

// One emoticon found in a text.
struct EmoticonPos {
    int position;      // index of the code's first character
    int row;           // index in the scanned section
    int length;        // the code's length
    Qel::Base::String image;   // the row's panel picture
};

// The MSN build's 75 rows, in table order.
constexpr int kMsnEmoticonCount = 75;
extern const EmoticonRow kMsnEmoticons[kMsnEmoticonCount];

// The running build's section (null and 0 when it has none).
const EmoticonRow* EmoticonSection(int& count);

// Every occurrence of every code of the running build's section, row by
// row in table order, letter case ignored; empty when the text holds none.
std::vector<EmoticonPos> ParseText(const Qel::Base::String& text);
